// CFeedwellSendBase: what the CAT and JSON data sources share beyond the request road of every
// channel data source: the routing of their requests (server, screen and service names) that
// their request packets carry.
#pragma once

#include <string>

#include "FeedwellChannelSource.h"

class CFeedwellSendBase : public CFeedwellChannelSource {
 public:
  void InitTypeLibrary() override;

  virtual int getRouting(std::u16string& out);
  virtual int setRouting(const std::u16string& text);
  virtual int getScreen(std::u16string& out);
  virtual int setScreen(const std::u16string& text);
  virtual int getService(std::u16string& out);
  virtual int setService(const std::u16string& text);

 protected:
  CString m_strRouting;
  CString m_strScreen;
  CString m_strService;
};
