/*
 * Keeps the three texts, Routing, Screen and Service, that the derived sources copy into each
 * request's settings. Setting one only stores it: nothing is sent, and the new value counts from
 * the next PrepareParser.
 */
#include "FeedwellSendBase.h"

#include "IScript.h"

void CFeedwellSendBase::InitTypeLibrary() {
  // The base's properties are registered first, and these are added to them.
  CFeedwellChannelSource::InitTypeLibrary();
  AddProperty("Routing", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellSendBase::getRouting,
              &CFeedwellSendBase::setRouting, "Server Name");
  AddProperty("Screen", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellSendBase::getScreen,
              &CFeedwellSendBase::setScreen, "Service Name");
  AddProperty("Service", "Feedwell", "s", EDITOR_TEXT, "", "", &CFeedwellSendBase::getService,
              &CFeedwellSendBase::setService, "Service Name");
}

int CFeedwellSendBase::getRouting(std::u16string& out) { return ReturnStr(out, m_strRouting); }
// Any text is accepted, an empty one too, and the result is 1 in each case.
int CFeedwellSendBase::setRouting(const std::u16string& text) {
  m_strRouting = CString(text);
  return 1;
}
int CFeedwellSendBase::getScreen(std::u16string& out) { return ReturnStr(out, m_strScreen); }
int CFeedwellSendBase::setScreen(const std::u16string& text) {
  m_strScreen = CString(text);
  return 1;
}
int CFeedwellSendBase::getService(std::u16string& out) { return ReturnStr(out, m_strService); }
int CFeedwellSendBase::setService(const std::u16string& text) {
  m_strService = CString(text);
  return 1;
}
