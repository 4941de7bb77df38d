// The real-time update manager: one per process. It keeps the real-time controls' subscriptions
// by type and key, sends the key registrations through a data-source parser (one registration
// per key however many controls want it), parses each push with the push source of its push key
// and hands the result to the controls subscribed to that key, then to those of the key "*".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FeedwellImpl.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

class IParser;
class CRecordInfo;

// What the manager calls on a real-time control.
class CLivetickReceiver {
 public:
  // One push for the control's type and key; records are the push source's output records.
  virtual int HandleRealData(const char* type, const char* key, const char* market,
                             CArray<CRecordInfo*, CRecordInfo*>& records) = 0;
  // One tick of the manager's timer.
  virtual void TimerFlush() = 0;

 protected:
  ~CLivetickReceiver() = default;
};

// A push definition: a data source whose output fields bound as "KeyField" and "MarketField"
// carry the push's key and market (the last such field of all output records wins).
class CLivetickSource : public CFeedwellImpl {
 public:
  void FindKeyFields();
  IField* GetKeyField() const { return m_pKeyField; }
  IField* GetMarketField() const { return m_pMarketField; }

 private:
  IField* m_pKeyField = nullptr;
  IField* m_pMarketField = nullptr;
};

class CLivetickManager {
 public:
  CLivetickManager();
  ~CLivetickManager();
  CLivetickManager(const CLivetickManager&) = delete;
  CLivetickManager& operator=(const CLivetickManager&) = delete;

  // The manager's window, the push window of this process (null until it has one).
  void SetWindow(HWND window) { m_hWnd = window; }
  HWND GetWindow() const { return m_hWnd; }

  // The configured push keys, display names and definition files: comma-separated lists whose
  // entry 0 stands for no real-time data. Keys already known keep their source. Entries beyond
  // the shortest list are left out.
  void LoadConfiguration(const char* keys, const char* values, const char* files);
  CLivetickSource* FindSource(const char* pushKey);
  // Adds a push source made elsewhere (a definition already built); replaces none.
  void AddSource(const char* pushKey, std::unique_ptr<CLivetickSource> source);

  // on 1: the control wants pushes of type.key; on 0: it no longer does. FALSE when the control
  // was already (on) or not (off) subscribed.
  BOOL Register(const char* type, const char* key, CLivetickReceiver* control, int on);
  bool IsRegistered(const char* type, const char* key, const CLivetickReceiver* control) const;
  // Sends the registrations waiting; they keep waiting while there is no parser.
  void Flush(int on);
  // The control leaves every subscription; keys no control wants any more are released.
  void UnregisterControl(CLivetickReceiver* control);
  // The first parser offered stays.
  void SetParser(IParser* parser);
  IParser* GetParser() const { return m_pParser; }

  // A push as the channel sent it: the packet header and the body. Pushes whose key has no push
  // source, and pushes that do not parse, are dropped. Returns the number of controls reached.
  int OnPush(const BYTE* data, size_t length);
  // Hands a parsed push to the controls of pushKey.key, then to those of pushKey.*.
  int Dispatch(const char* pushKey, const char* key, const char* market,
               CArray<CRecordInfo*, CRecordInfo*>& records);
  // One timer tick: every control of every subscription, once per subscription.
  void OnTimer();

  // The push key of a packet header: the key text of a push, else its kind in decimal.
  static std::string PushKeyOf(const BYTE* header, size_t length);

  const CStringArray& PendingTypes() const { return m_pendingTypes; }
  const CStringArray& PendingKeys() const { return m_pendingKeys; }
  size_t SubscriberCount(const char* type, const char* key) const;

 private:
  void AddPending(const std::string& type, const std::string& key);

  HWND m_hWnd = nullptr;
  IParser* m_pParser = nullptr;
  using Subscribers = std::vector<CLivetickReceiver*>;
  std::map<std::string, Subscribers> m_subscriptions;
  std::map<std::string, std::unique_ptr<CLivetickSource>> m_sources;
  CStringArray m_pendingTypes;
  CStringArray m_pendingKeys;
  std::vector<CLivetickReceiver*> m_timerCalls;  // room for a tick's calls
};
