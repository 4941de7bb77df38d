/*
 * Connects the VBScript interpreter to the engine base. Compile parses text into a program and
 * registers it with the interpreter, and Execute later runs that program. Parser and interpreter
 * failures arrive as C++ exceptions, which these two methods turn into ScriptErrorInfo and report.
 * The host reaches procedures and variables through a dispatch object that keeps no script state
 * and asks the interpreter each time. Closing the engine takes the interpreter away, so users of
 * it must check for null first.
 */
#include "VBScriptEngine.h"

#include <algorithm>
#include <new>

#include "VbsParser.h"

namespace {

// The program belongs to the interpreter that registered it; this is a plain pointer, usable only
// while that interpreter lives.
struct VbsCode : CScriptEngineBase::CompiledCode {
  vbs::Program* program = nullptr;
};

// The script's global namespace for the host: procedures are called, variables read and written.
class CVbsGlobalDispatch final : public IDispatchEx {
 public:
  // The reference keeps the engine object valid even after it is closed. The interpreter may be
  // gone by then, so each method fetches it again instead of storing it.
  explicit CVbsGlobalDispatch(CVBScriptEngine& engine) : m_engine(&engine) { m_engine->AddRef(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IDispatchEx) {
      *object = static_cast<IDispatchEx*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i)
      if (GetDispID(names[i], 0, &ids[i]) != S_OK) hr = DISP_E_UNKNOWNNAME;
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT*) override {
    return InvokeEx(id, lcid, flags, params, result, exception, nullptr);
  }
  HRESULT GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) override {
    if (!id) return E_POINTER;
    *id = DISPID_UNKNOWN;
    vbs::Interpreter* interpreter = m_engine->Interpreter();
    if (!name || !interpreter) return E_UNEXPECTED;
    *id = interpreter->GlobalId(orvex::com::OleView(name), (flags & fdexNameEnsure) != 0);
    return *id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   IServiceProvider*) override {
    if (result) VariantInit(result);
    if (exception) *exception = EXCEPINFO{};
    vbs::Interpreter* interpreter = m_engine->Interpreter();
    if (!interpreter || !m_engine->CanRun()) return E_UNEXPECTED;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    // Procedures are looked up before variables. Both METHOD and PROPERTYGET run the procedure, so
    // reading one by name calls it with the given arguments; a plain put finds no member.
    if (vbs::Procedure* procedure = interpreter->ProcedureOf(id)) {
      if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
      if (!m_engine->IsConnected()) return E_UNEXPECTED;  // a stopped script takes no calls
      return m_engine->RunEntry([&] {
        vbs::Var value = interpreter->CallFromHost(*procedure, *params);
        if (result) {
          *result = value;  // the content moves over
          // VariantInit only resets the type and frees nothing, so the string or object now has
          // result as its single owner.
          VariantInit(&value);
        }
      });
    }
    vbs::Global* global = interpreter->VariableOf(id);
    if (!global) return DISP_E_MEMBERNOTFOUND;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (global->isConst) return DISP_E_MEMBERNOTFOUND;
      if (params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
      // VariantCopyInd follows a VT_BYREF argument, so the variable gets its own value and not a
      // pointer into the caller's memory. A put by reference is stored the same way.
      return VariantCopyInd(&global->value, &params->rgvarg[0]);
    }
    // A variable cannot be called: METHOD without PROPERTYGET is a missing member. Unlike a
    // procedure call, reading or writing a variable does not require the engine to be connected.
    if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    return result ? VariantCopy(result, &global->value) : S_OK;
  }
  HRESULT DeleteMemberByName(const OLECHAR*, DWORD) override { return S_FALSE; }
  HRESULT DeleteMemberByDispID(DISPID) override { return S_FALSE; }
  HRESULT GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) override {
    if (!properties) return E_POINTER;
    *properties = 0;
    vbs::Interpreter* interpreter = m_engine->Interpreter();
    if (!interpreter) return E_UNEXPECTED;
    if (interpreter->ProcedureOf(id)) {
      *properties = (fdexPropCanCall | fdexPropCannotPut | fdexPropCannotGet) & fetch;
      return S_OK;
    }
    if (interpreter->VariableOf(id)) {
      *properties = (fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall) & fetch;
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT GetMemberName(DISPID id, OLECHAR** name) override {
    if (!name) return E_POINTER;
    vbs::Interpreter* interpreter = m_engine->Interpreter();
    const std::u16string* text = interpreter ? interpreter->GlobalName(id) : nullptr;
    *name = text ? orvex::com::AllocBstr(*text) : nullptr;
    return text ? S_OK : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT GetNextDispID(DWORD, DISPID id, DISPID* next) override {
    if (!next) return E_POINTER;
    vbs::Interpreter* interpreter = m_engine->Interpreter();
    *next = interpreter ? interpreter->NextGlobal(id) : DISPID_UNKNOWN;
    // A closed engine looks like one without members: the enumeration ends with S_FALSE instead of
    // failing.
    return *next == DISPID_UNKNOWN ? S_FALSE : S_OK;
  }
  HRESULT GetNameSpaceParent(IUnknown** parent) override {
    if (parent) *parent = nullptr;
    return E_NOTIMPL;
  }

 private:
  ~CVbsGlobalDispatch() { m_engine->Release(); }
  CVBScriptEngine* m_engine;
  ULONG m_refs = 1;
};

}  // namespace

HRESULT CVBScriptEngine::CreateInstance(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* engine = new (std::nothrow) CVBScriptEngine();
  if (!engine) return E_OUTOFMEMORY;
  HRESULT hr = engine->QueryInterface(iid, object);
  // Gives up the creation reference. After a successful QueryInterface the caller's reference
  // keeps the engine alive; after a failed one this destroys it.
  engine->Release();
  return hr;
}

CVBScriptEngine::CVBScriptEngine() : CScriptEngineBase(false), m_interpreter(std::make_unique<vbs::Interpreter>(*this)) {}

CVBScriptEngine::~CVBScriptEngine() = default;

void CVBScriptEngine::CloseLanguage() {
  // The interpreter's values may hold host objects whose release calls back: take it out first.
  std::unique_ptr<vbs::Interpreter> interpreter = std::move(m_interpreter);
  // The member is already null at this point, so a host object calling back during its release
  // finds no interpreter instead of one that is half destroyed.
  interpreter.reset();
}

// Numbers from 1 to 65535 are the language's own and are wrapped into an HRESULT: 13 gives code 13
// and scode 0x800A000D. Any other number is taken as an HRESULT already: 0x80020009 keeps its
// value as scode, and code gets its low 16 bits, 9.
ScriptErrorInfo CVBScriptEngine::InfoOf(const vbs::Error& error) {
  ScriptErrorInfo info;
  info.code = static_cast<WORD>(error.number > 0 && error.number < 0x10000 ? error.number : error.number & 0xFFFF);
  info.scode = error.number > 0 && error.number < 0x10000 ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, error.number)
                                                          : static_cast<SCODE>(error.number);
  info.source = error.source.empty() ? u"VBScript runtime error" : error.source;
  info.description = error.description;
  // A negative line becomes 0, since the cast to unsigned would turn it into a huge line number.
  info.line = error.line >= 0 ? static_cast<ULONG>(error.line) : 0;
  info.column = error.column >= 0 ? error.column : 0;
  info.lineText = error.lineText;
  return info;
}

void CVBScriptEngine::Report(const vbs::Error& error) { ReportError(InfoOf(error)); }

void CVBScriptEngine::Report(const vbs::Abort& abort) {
  // A run that was cut off is reported as a time limit error that carries the place where the
  // script stood.
  ReportError(TimeLimitError(u"VBScript runtime error", InfoOf(abort.where)));
}

// On failure the error is reported here, compiled stays untouched and nothing is registered,
// because the program is handed to the interpreter only after a complete parse.
HRESULT CVBScriptEngine::Compile(std::u16string_view code, ULONG startingLine, std::unique_ptr<CompiledCode>& compiled) {
  if (!m_interpreter) return E_UNEXPECTED;
  vbs::Interpreter& interpreter = *m_interpreter;
  std::unique_ptr<vbs::Program> program;
  try {
    vbs::Parser parser(code, static_cast<int>(startingLine),
                       [&interpreter](const std::u16string& folded) { return interpreter.FindConstant(folded); });
    program = parser.Parse();
  } catch (const vbs::SyntaxError& error) {
    ScriptErrorInfo info;
    info.code = static_cast<WORD>(error.number);
    info.scode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, error.number);
    info.source = u"VBScript compilation error";
    info.description = error.description;
    info.line = static_cast<ULONG>(std::max(error.line, 0));
    info.column = error.column;
    // the text of the line, counted within this code
    std::size_t begin = 0;
    for (int n = error.line - static_cast<int>(startingLine); n > 0 && begin != std::u16string_view::npos; --n) {
      begin = code.find(u'\n', begin);
      // Steps past the break just found; without this the next search would find the same one
      // again.
      if (begin != std::u16string_view::npos) ++begin;
    }
    if (begin != std::u16string_view::npos) {
      std::size_t end = code.find(u'\n', begin);
      info.lineText = std::u16string(code.substr(begin, end == std::u16string_view::npos ? std::u16string_view::npos : end - begin));
      // Lines are split at the line feed, so text with CRLF endings still has a carriage return to
      // drop.
      if (!info.lineText.empty() && info.lineText.back() == u'\r') info.lineText.pop_back();
    }
    ReportError(info);
    return OLESCRIPT_E_SYNTAX;
  } catch (const std::bad_alloc&) {
    ScriptErrorInfo info;
    info.code = 1001;
    info.scode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 1001);
    info.source = u"VBScript compilation error";
    info.description = vbs::Parser::ErrorText(1001);
    ReportError(info);
    return OLESCRIPT_E_SYNTAX;
  } catch (const vbs::Error& error) {  // a value that cannot be made while parsing
    Report(error);
    return OLESCRIPT_E_SYNTAX;
  }
  // The code parameter is only a view of the caller's text, so the program takes a copy. This must
  // come before the move below, which empties the pointer.
  program->source = std::u16string(code);
  auto unit = std::make_unique<VbsCode>();
  unit->program = &interpreter.Register(std::move(program));
  compiled = std::move(unit);
  return S_OK;
}

void CVBScriptEngine::Execute(CompiledCode& code) {
  vbs::Program* program = static_cast<VbsCode&>(code).program;
  vbs::Interpreter* interpreter = m_interpreter.get();
  if (!interpreter || !program) return;
  // RunPending already made the entry; errors end here.
  try {
    interpreter->Run(*program);
  } catch (vbs::Error& error) {
    // An error already marked as reported is dropped here, so the site does not hear of it twice.
    if (!error.reported) Report(error);
  } catch (vbs::Abort& abort) {
    Report(abort);
  } catch (std::exception&) {
    // Other standard exceptions, std::bad_alloc among them, become a numbered script error so that
    // they do not travel on into the caller.
    vbs::Error error;
    error.number = 51;
    error.description = vbs::ErrorText(51);
    Report(error);
  }
}

HRESULT CVBScriptEngine::NewGlobalDispatch(IDispatch** dispatch) {
  if (!m_interpreter) return E_UNEXPECTED;
  *dispatch = new (std::nothrow) CVbsGlobalDispatch(*this);
  return *dispatch ? S_OK : E_OUTOFMEMORY;
}
