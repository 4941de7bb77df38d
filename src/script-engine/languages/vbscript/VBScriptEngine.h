// CVBScriptEngine: VBScript behind IActiveScript, on the interpreter of this folder. Names are
// compared without case throughout: variables, procedures, named items and the members of host
// objects (asked for without case when the object can).
#pragma once

#include <memory>

#include "../ScriptEngineBase.h"
#include "VbsInterpreter.h"

class CVBScriptEngine final : public CScriptEngineBase {
 public:
  static HRESULT CreateInstance(REFIID iid, void** object);

  vbs::Interpreter* Interpreter() const { return m_interpreter.get(); }
  // Runs `work` inside an entry; an error is reported to the site and answers
  // SCRIPT_E_REPORTED.
  template <class Work>
  HRESULT RunEntry(Work&& work);
  void Report(const vbs::Error& error);
  // A run stopped at the time limit, where it was.
  void Report(const vbs::Abort& abort);

 protected:
  HRESULT Compile(std::u16string_view code, ULONG startingLine, std::unique_ptr<CompiledCode>& compiled) override;
  void Execute(CompiledCode& code) override;
  HRESULT NewGlobalDispatch(IDispatch** dispatch) override;
  void CloseLanguage() override;

 private:
  CVBScriptEngine();
  ~CVBScriptEngine() override;

  static ScriptErrorInfo InfoOf(const vbs::Error& error);

  std::unique_ptr<vbs::Interpreter> m_interpreter;
};

template <class Work>
HRESULT CVBScriptEngine::RunEntry(Work&& work) {
  if (!m_interpreter) return E_UNEXPECTED;
  CEntry entry(*this);
  try {
    work();
    return S_OK;
  } catch (vbs::Error& error) {
    if (!error.reported) Report(error);
  } catch (vbs::Abort& abort) {
    Report(abort);
  } catch (std::bad_alloc&) {
    vbs::Error error;
    error.number = 7;
    error.description = vbs::ErrorText(7);
    Report(error);
  } catch (std::exception&) {
    vbs::Error error;
    error.number = 51;
    error.description = vbs::ErrorText(51);
    Report(error);
  }
  return SCRIPT_E_REPORTED;
}
