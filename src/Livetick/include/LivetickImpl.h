// The real-time controls. CLivetickImpl ("Livetick.Update.1") ties a form's data source to the
// server's pushes: the values of the field bound to "KeyField" are registered as keys with the
// real-time manager, and each push for such a key is written into the bound fields of the rows
// holding that key (and, with "KeyMarket" bound, that market), with three script events around
// it. The insert, rolling and chart controls replace only the step that writes the push.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "CtrlBindableBase.h"
#include "platform/wnd.h"
#include "Feedwell.h"
#include "LivetickBars.h"
#include "LivetickManager.h"

class CLivetickImpl : public CWnd, public CCtrlBindableBase, public CLivetickReceiver, public ILivetick {
 public:
  CLivetickImpl();
  // Leaves every subscription (the keys no other control wants are released).
  ~CLivetickImpl() override;

  virtual int getRealType(std::u16string& out);
  virtual int setRealType(const std::u16string& text);
  virtual int getRealTimer(std::u16string& out);
  virtual int setRealTimer(const std::u16string& text);
  // Writes the push into the bound fields; 0 when nothing was written (no events follow).
  virtual int ProcessRealData(const char* type, const char* key, const char* market,
                              CArray<CRecordInfo*, CRecordInfo*>& records);

  // CLivetickReceiver
  int HandleRealData(const char* type, const char* key, const char* market,
                     CArray<CRecordInfo*, CRecordInfo*>& records) override;
  void TimerFlush() override;
  // ILivetick, called by the key field's data source as its rows come and go: on 1 registers
  // the key field's values up to the first empty one and releases the keys registered this way
  // whose rows went; on 0 releases them all.
  int RegisterKeys(int on) override;

  void InitTypeLibrary() override;
  void FindBindables() override;
  // A reply filled the bound sources: the rows of the keys may have changed.
  int UpdateBinded() override;
  // A bordered window showing the control's name, visible in the designer only.
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;

  // In the designer: the entry "Livetick Setting...", which binds the items in the binding dialog.
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  // In the designer: a field dropped on the control; with several items to bind it to, the
  // binding dialog over the field's data source chooses. FALSE at run time.
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  // The binding command of the context menu.
  virtual int fnLivetickSetting(int command, const char* text, CPoint& point);

  const CString& GetTypeText() const { return m_strType; }
  CLivetickSource& GetDefinition() { return m_definition; }
  // Sets the real type from the configured definition files ("Livetick" "Files").
  BOOL SetRealType(int index);
  // The manager the control registers with (the plug-in's one unless a test gives another).
  void SetManager(CLivetickManager* manager) { m_pManager = manager; }

 protected:
  // The form runs (script engine ready, window made) and a key field is bound.
  bool IsLive() const;
  // The designer's binding dialog over the items, showing `source` (null: the form's sources);
  // its result, 1 after OK, 2 after Cancel, 0 when it could not be made.
  int RunBindingDialog(CStringArray& items, IFeedwell* source);
  // Adds the items of the definition's output fields after RealType was set.
  virtual void AddTypeBindables();
  int fnRegRealTime(void* args, const char* format, void*& result);
  int fnUnRegRealTime(void* args, const char* format, void*& result);
  int Registration(void* args, int on);
  // The rows of the key field holding the key, in order.
  const std::vector<int>& RowsOf(const char* key);
  void IndexRows();
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  CLivetickManager* m_pManager = nullptr;
  int m_nRealType = 0;
  int m_bRealTimer = 1;
  CLivetickSource m_definition;
  CString m_strType;
  IField* m_pKeyField = nullptr;
  IField* m_pMarketField = nullptr;
  // With RealTimer on, pushes wait for the manager's tick: whether any came since the last, and
  // the type and key of the newest, which the tick's event names.
  bool m_pending = false;
  CString m_pendingType;
  CString m_pendingKey;
  std::vector<int> m_pushRows;  // the rows a push goes to

 private:
  // The rows of each key value, so that a push does not compare its key with every row. Built
  // again after a reply, when the keys are registered again, when the key field's length
  // changed, and when a row listed no longer holds its key or a key is not found.
  std::unordered_map<std::string, std::vector<int>> m_rowIndex;
  IField* m_pIndexedField = nullptr;
  long m_nIndexedCount = -1;
  // What RegisterKeys registered (type, key), so that the next call releases only what went.
  using KeyRegistration = std::pair<std::string, std::string>;
  std::set<KeyRegistration> m_keyRegistrations;
  // The data source that calls RegisterKeys; told when the control goes.
  IFeedwell* m_pHookedSource = nullptr;
};

// "Livetick.Insert.1": every push becomes a new first row.
class CLivetickInsertCtrl : public CLivetickImpl {
 public:
  CLivetickInsertCtrl();
  int ProcessRealData(const char* type, const char* key, const char* market,
                      CArray<CRecordInfo*, CRecordInfo*>& records) override;

 protected:
  void AddTypeBindables() override;
};

// "Livetick.Rolling.1": accepted pushes go round a ring of RollingCount rows.
class CLivetickRollingCtrl : public CLivetickImpl {
 public:
  CLivetickRollingCtrl();
  int ProcessRealData(const char* type, const char* key, const char* market,
                      CArray<CRecordInfo*, CRecordInfo*>& records) override;
  void InitTypeLibrary() override;
  virtual int getRollingCount(std::u16string& out);
  virtual int setRollingCount(const std::u16string& text);

 private:
  int m_nRollingCount = 20;
  int m_nCounter = 0;
};

// "Livetick.Vantrel.1": time or tick bars into the bound chart fields.
class CLivetickChartCtrl : public CLivetickImpl {
 public:
  CLivetickChartCtrl();
  int ProcessRealData(const char* type, const char* key, const char* market,
                      CArray<CRecordInfo*, CRecordInfo*>& records) override;
  void InitTypeLibrary() override;
  void FindBindables() override;
  CLivetickBarBuilder& Bars() { return m_bars; }

  virtual int getTerm(std::u16string& out);
  virtual int setTerm(const std::u16string& text);
  virtual int getStartTime(std::u16string& out);
  virtual int setStartTime(const std::u16string& text);
  virtual int getAction(std::u16string& out);
  virtual int setAction(const std::u16string& text);
  virtual int getRemains(std::u16string& out);
  virtual int setRemains(const std::u16string& text);
  virtual int getFillEmpty(std::u16string& out);
  virtual int setFillEmpty(const std::u16string& text);

 protected:
  void AddTypeBindables() override;

 private:
  CLivetickBarBuilder m_bars;
};

// The one manager of the process, made on first use.
CLivetickManager& TheLivetickManager();
