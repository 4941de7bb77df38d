// CJScriptEngine: JScript on Duktape. Host objects appear to scripts as proxies over their
// dispatch interfaces: reading a member that the object calls a method gives a function, any
// other member is read and written as a property, and a name the object does not know is an
// error ("Object doesn't support this property or method"). Script objects handed to the host
// (the global namespace, functions, arrays) are dispatch objects over the script's values.
//
// Duktape is entered only through protected calls: everything that may run script code or throw
// (property reads through getters and proxies included) happens inside one, and every error ends
// there and is reported to the site.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <duktape.h>

#include "../ScriptEngineBase.h"

class CJScriptEngine final : public CScriptEngineBase {
 public:
  static HRESULT CreateInstance(REFIID iid, void** object);

  duk_context* Context() const { return m_ctx; }
  bool IsAlive() const { return m_ctx != nullptr; }

  // ---- values between script and host (inside protected calls) ----
  void PushVariant(const VARIANT& value);
  // False, with `out` empty, when the value's text could not be had (the script memory bound).
  bool ToVariant(duk_idx_t index, VARIANT* out);
  // Throws the language's out-of-memory error from a C function.
  [[noreturn]] void ThrowOutOfMemory();
  void PushDispatch(IDispatch* object);

  // ---- entries from the host ----
  // Runs `work` in a protected call inside an entry; an error is reported to the site and
  // answers SCRIPT_E_REPORTED. `work` leaves nothing it needs on the value stack.
  HRESULT RunProtected(const std::function<void(duk_context*)>& work, bool asEntry = true);

  // ---- the member cache of host objects ----
  struct Member {
    DISPID id = DISPID_UNKNOWN;
    bool callable = false;
  };
  // The member of a host object named by the script string at `key`, asking the object on
  // first use; false when unknown. Names are remembered by their script string, which the
  // engine then keeps alive.
  bool FindMember(IDispatch* object, duk_idx_t key, Member& member);
  void HoldDispatch(IDispatch* object);
  void DropDispatch(IDispatch* object);

  // Throws a script error of the kind (DUK_ERR_*) from a C function, giving it the line and
  // the code of the script that made the call, and the member it named (where the error's
  // column then points).
  [[noreturn]] void Throw(duk_errcode_t kind, const char* message, std::string_view member = {});

  // Stash keys of script objects held by dispatch objects.
  std::string HoldObject(duk_idx_t index);
  void ReleaseObject(const std::string& key);

 protected:
  HRESULT Compile(std::u16string_view code, ULONG startingLine, std::unique_ptr<CompiledCode>& compiled) override;
  void Execute(CompiledCode& code) override;
  HRESULT NewGlobalDispatch(IDispatch** dispatch) override;
  void OnItemAdded(NamedItem& item) override;
  void CloseLanguage() override;

 private:
  CJScriptEngine();
  ~CJScriptEngine() override;

  struct Code;
  void Install();
  // `compiled`: the text being compiled, for an error of its compilation.
  ScriptErrorInfo ErrorOf(duk_idx_t index, bool compiling, ULONG startingLine, const std::u16string* compiled = nullptr);
  const std::u16string* SourceOf(const std::string& file, ULONG& startingLine) const;

  duk_context* m_ctx = nullptr;
  int m_nextKey = 0;
  struct DispatchInfo {
    int holders = 0;
    std::unordered_map<void*, Member> members;  // by the interned name
  };
  std::unordered_map<IDispatch*, DispatchInfo> m_dispatches;
  // The code of each compiled unit by its file name, for the text of an error's line.
  struct Source {
    std::u16string text;
    ULONG startingLine = 0;
  };
  std::unordered_map<std::string, Source> m_sources;
  std::unordered_set<void*> m_keptNames;  // member names held in the stash
};

// Text between the script's strings (UTF-8, with surrogates written one by one) and UTF-16.
std::string JsFromUtf16(std::u16string_view text);
void JsFromUtf16(std::u16string_view text, std::string& out);
std::u16string JsToUtf16(const char* text, std::size_t length);
