/*
 * Logs the request for a firewall entry, with empty text for a null argument.
 */
#include "Firewall.h"

#include "Quillon/Log.h"

void AddFirewallAuthorizedApplication(const char* programPath, const char* name) {
  ORVEX_LOG(CLog::Info, "No firewall entry for %s (%s): this system keeps no list of authorized applications",
            programPath ? programPath : "", name ? name : "");
}
