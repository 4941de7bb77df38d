#include "SerialControl.h"

#include "IScript.h"
#include "Quillon/Log.h"
#include "SerialPort.h"
#include "api/FormCtrl.h"
#include "platform/codepage.h"
#include "platform/winapp.h"

namespace {

const char kClassId[] = "{21EED9D1-E4EC-4c49-9337-493542DF8FDC}";
const char kClassName[] = "ZozUdira.Comport.1";

struct ControlName {
  const char* name;
  const char* byte;
};
// In this order: "}}" is one line feed before the single "}" is looked for.
constexpr ControlName kNames[] = {
    {"{", "\x1B"},      {"}}", "\n"},       {"}", "\n"},        {"$SOH ", "\x01"}, {"$EOT ", "\x04"},
    {"$ENQ ", "\x05"},  {"$ACK ", "\x06"},  {"$BEL ", "\x07"},  {"$DC1 ", "\x11"}, {"$DC2 ", "\x12"},
    {"$DC3 ", "\x13"},  {"$ETB ", "\x17"},  {"$CAN ", "\x18"},  {"$SUB ", "\x1A"}, {"$FS ", "\x1C"},
    {"$GS ", "\x1D"},   {"$RS ", "\x1E"},
};

int ParseFailed() {
  ORVEX_LOG(CLog::Error, "Argument Parsing Error");
  return 0;
}

}  // namespace

CSerialControl::CSerialControl() { DefineClass(kClassId, kClassName); }

CSerialControl::~CSerialControl() {
  CSerialPort& port = TheSerialPort();
  if (port.IsOpen()) port.Close();
  if (m_hWnd) DestroyWindow();
}

void CSerialControl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CSerialControl;
  AddMethod("Write", "(strText1, strText2)", "s|s", &C::fnWrite, "Write Data");
  AddMethod("Open", "(strPort)", "s", &C::fnOpen, "Open com port");
  AddMethod("Close", "()", "", &C::fnClose, "Close com port");
}

BOOL CSerialControl::Create(HWND parent, IFormCtrl* form, UINT id) {
  // Shown in the designer only: at run time the port has nothing to show.
  const bool runTime = form && form->GetScript() && form->GetScript()->IsInitialized();
  CreateOwnWindow(*this, parent, form, id, "STATIC", "Com", WS_CHILD | WS_CLIPSIBLINGS | (runTime ? 0 : WS_VISIBLE));
  return 1;
}

CString CSerialControl::ReplaceControlNames(const CString& text) {
  CString out = text;
  for (const ControlName& entry : kNames) out.Replace(entry.name, entry.byte);
  return out;
}

int CSerialControl::fnOpen(void* args, const char* format, void*&) {
  CSerialPort& port = TheSerialPort();
  if (port.IsOpen()) return 1;
  CString name;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &name)) return ParseFailed();
  if (port.Open(name, 0, 0, FALSE) != 0) {
    ORVEX_LOG(CLog::Error, "COM-port %s: error %d", name.c_str(), static_cast<int>(port.GetLastError()));
    AfxMessageBox("Unable to open COM-port", MB_OK);
    return 0;
  }
  // A port that could not be set up is closed again, so that the next Open tries anew.
  if (port.SetupHandshaking(CSerialPort::EHandshakeHardware) != 0) {
    port.Close();
    AfxMessageBox("Unable to set COM-port handshaking", MB_OK);
    return 0;
  }
  if (port.Setup(9600, 8, NOPARITY, ONESTOPBIT) != 0) {
    port.Close();
    AfxMessageBox("Unable to set COM-port setting", MB_OK);
    return 0;
  }
  return 1;
}

int CSerialControl::fnWrite(void* args, const char* format, void*&) {
  CString first, second;
  if (!m_pScript || !m_pScript->ParseArgs(args, format, &first, &second)) return ParseFailed();
  CSerialPort& port = TheSerialPort();
  int ok = 1;
  for (const CString* text : {&first, &second}) {
    if (text->IsEmpty()) continue;
    // Devices on the line speak the configured code page, not the process's UTF-8; the zero
    // byte that ends each text goes out with it.
    const std::string bytes = orvex::Utf8ToCodePage(ReplaceControlNames(*text).view());
    // A text that did not go out is reported to the script instead of passing for sent.
    if (port.Write(bytes.c_str(), bytes.size() + 1, nullptr, INFINITE) != 0) {
      ORVEX_LOG(CLog::Error, "COM-port write failed: error %d", static_cast<int>(port.GetLastError()));
      ok = 0;
    }
  }
  return ok;
}

int CSerialControl::fnClose(void*, const char*, void*&) {
  CSerialPort& port = TheSerialPort();
  if (port.IsOpen()) port.Close();
  return 1;
}
