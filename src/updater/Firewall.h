// The firewall entry the updater asks for, so that the data connections of its FTP transfers
// are let through. This desktop keeps no list of programs that may take connections, so there is
// nothing to add: the request is written to the log.
#pragma once

void AddFirewallAuthorizedApplication(const char* programPath, const char* name);
