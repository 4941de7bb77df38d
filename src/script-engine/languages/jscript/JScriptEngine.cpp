/*
 * Runs JScript on one Duktape heap per engine object and carries values between scripts and
 * Automation. Compile parks a compiled function in the heap stash under a fresh key, and Execute
 * takes it out and calls it inside RunProtected. Host objects reach scripts as proxies whose traps
 * resolve a name with FindMember and act through InvokeHost, while script objects go out wrapped
 * in CJsObjectDispatch. Failures are raised with Throw, caught by RunProtected and turned into a
 * report by ErrorOf. The stash and the maps of dispatches, sources and kept names live as long as
 * the heap; CloseLanguage drops them together and leaves m_ctx null, which the later calls test.
 */
#include "JScriptEngine.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>

#include "JsObjectDispatch.h"
#include "platform/scriptmemory.h"

namespace {

const char16_t kRuntimeSource[] = u"JScript runtime error";
const char16_t kCompileSource[] = u"JScript compilation error";

// Hidden keys live on a proxy's target and are never seen by the proxy's traps.
const char kKeyDispatch[] = DUK_HIDDEN_SYMBOL("d");
// Holds the DISPID as an integer on the functions made by PushMethod, but the member's name as a
// string on the accessors that OnItemAdded makes for ItemMemberAccess.
const char kKeyId[] = DUK_HIDDEN_SYMBOL("i");
// On a host method this is the member's name; on ItemGetter and ItemMemberAccess functions it is
// the name of the item.
const char kKeyName[] = DUK_HIDDEN_SYMBOL("n");
// The one table of proxy traps, shared by the proxies PushDispatch makes.
const char kStashHandler[] = "handler";
// The member a failed host call named, on the error it throws (hidden from scripts).
const char kErrorMember[] = DUK_HIDDEN_SYMBOL("member");
const char kStashObjects[] = "objects";
// An array that keeps member-name strings reachable, because FindMember uses their addresses as
// cache keys.
const char kStashNames[] = "names";
// The language's own text for memory the script may not have (JScript error 7), which Duktape
// says as "alloc failed"; kept in the stash, so that naming it takes no memory.
const char kOutOfMemory[] = "Out of memory";
// Compared letter for letter in NameOutOfMemory, so it must match the text Duktape uses.
const char kAllocFailed[] = "alloc failed";
const char kStashOutOfMemory[] = "outOfMemory";

// The heap was created with the engine as its user data, so a C function that gets a bare context
// can find its engine without any global.
CJScriptEngine* EngineOf(duk_context* ctx) {
  duk_memory_functions functions{};
  duk_get_memory_functions(ctx, &functions);
  return static_cast<CJScriptEngine*>(functions.udata);
}

// Does not convert: a value that is not a string gives an empty text, the same as an empty string
// does.
std::u16string StringAt(duk_context* ctx, duk_idx_t index) {
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, index, &length);
  return text ? JsToUtf16(text, length) : std::u16string();
}

// Duktape copies the bytes into a string of its own, so the shared buffer may be overwritten by
// the next call.
void PushText(duk_context* ctx, std::u16string_view text) {
  thread_local std::string utf8;  // reused: every property read passes here
  JsFromUtf16(text, utf8);
  duk_push_lstring(ctx, utf8.data(), utf8.size());
}

// The view points into the heap's own string. It holds as long as that string stays reachable, so
// a caller who pops the value must copy the text first, as MethodCall does.
std::string_view KeyAt(duk_context* ctx, duk_idx_t index) {
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, index, &length);
  return text ? std::string_view(text, length) : std::string_view();
}

// Gives null when the value has no hidden pointer, or when its finalizer has already cleared it.
// The pointer is borrowed: whoever keeps it longer than the script value must AddRef it.
IDispatch* DispatchAt(duk_context* ctx, duk_idx_t index) {
  duk_get_prop_literal(ctx, index, kKeyDispatch);
  auto* object = static_cast<IDispatch*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return object;
}

// A JScript error number for the kind of a script error.
WORD ErrorNumber(const std::string& name, const std::string& message) {
  // Tested before the names, because ThrowOutOfMemory raises a plain Error, which would otherwise
  // end up as 5022.
  if (message == kOutOfMemory) return 7;
  if (name == "SyntaxError") return 1002;
  if (name == "ReferenceError") return 5009;
  if (name == "TypeError") return 5007;
  if (name == "RangeError") return 5029;
  if (name == "URIError") return 5017;
  return 5022;  // an exception thrown and not caught
}

// Local time in Automation date form from a script time (milliseconds since 1970 UTC).
bool TimeToDate(double ms, DATE* date) {
  // An invalid script date is NaN. Returning false makes ToVariant hand over an empty value
  // instead of a made-up date.
  if (!std::isfinite(ms)) return false;
  // Rounded down, not towards zero, so that the part left over is never negative: -1500 ms gives
  // -2 seconds and 500 ms left over.
  const double seconds = std::floor(ms / 1000.0);
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return false;
  if (!DateFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec, date))
    return false;
  // The milliseconds as a part of a day. Automation dates below zero count the time of day away
  // from zero (-1.25 is 06:00 on the day before day 0), so there the fraction is subtracted to
  // move forward in time.
  const double fraction = (ms - seconds * 1000.0) / 86400000.0;
  *date += *date < 0 ? -fraction : fraction;
  return true;
}

// The inverse of TimeToDate, in whole seconds. A date that can't be split into parts gives NaN,
// which the Date constructor turns into an invalid date.
double DateToTime(DATE date) {
  DateParts p{};
  if (!DateToParts(date, &p)) return NAN;
  std::tm local{};
  local.tm_year = p.year - 1900;
  local.tm_mon = p.month - 1;
  local.tm_mday = p.day;
  local.tm_hour = p.hour;
  local.tm_min = p.minute;
  local.tm_sec = p.second;
  // Negative lets mktime find out for itself whether summer time applied on that local date.
  local.tm_isdst = -1;
  return static_cast<double>(std::mktime(&local)) * 1000.0;
}

// The arguments of a call as a dispatch parameter list (last first).
struct Arguments {
  std::vector<VARIANT> values;
  // After construction this points into values, and after MarkPut at putId as well, so the object
  // must stay where it was built and not be copied.
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  DISPID putId = DISPID_PROPERTYPUT;

  // Automation takes arguments in reverse: for f(a, b, c) the count is 3, and a, at i = 0, goes to
  // values[2].
  Arguments(CJScriptEngine& engine, duk_context* ctx, duk_idx_t first, duk_idx_t count) : values(count) {
    bool whole = true;
    for (duk_idx_t i = 0; i < count; ++i) {
      VariantInit(&values[count - 1 - i]);
      // The conversion stands before the && so that it still runs after an earlier failure, and
      // every slot is filled in before the cleanup.
      whole = engine.ToVariant(first + i, &values[count - 1 - i]) && whole;
    }
    // Cleared by hand, because the destructor does not run for an object whose constructor leaves
    // by an exception.
    if (!whole) {
      for (VARIANT& v : values) VariantClear(&v);
      engine.ThrowOutOfMemory();
    }
    params.rgvarg = values.empty() ? nullptr : values.data();
    params.cArgs = static_cast<UINT>(count);
  }
  // Automation expects the new value of a property put to be a named argument with the id
  // DISPID_PROPERTYPUT.
  void MarkPut() {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  // Also runs while a script error unwinds through the caller, since Duktape's errors travel as
  // C++ exceptions here.
  ~Arguments() {
    for (VARIANT& v : values) VariantClear(&v);
  }
};

// Invokes a host member and leaves its result on the stack; failures become script errors.
void InvokeHost(CJScriptEngine& engine, duk_context* ctx, IDispatch* object, DISPID id, WORD flags,
                Arguments& args, std::string_view name) {
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  HRESULT hr;
  {
    // The scope ends with the call itself, so that raising an error or pushing the result happens
    // outside the host call.
    CScriptEngineBase::CHostCall call(engine);
    // A put has no result to ask for; the variant then stays empty and undefined is pushed.
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &args.params,
                        (flags & DISPATCH_PROPERTYPUT) ? nullptr : &result, &exception, nullptr);
  }
  if (FAILED(hr)) {
    VariantClear(&result);
    std::string message;
    // The host's own description comes first; the texts for known codes and the one with the bare
    // code are fallbacks for a host that gave none.
    if (hr == DISP_E_EXCEPTION && exception.bstrDescription)
      message = JsFromUtf16(orvex::com::BstrView(exception.bstrDescription));
    else if (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND)
      message = "Object doesn't support this property or method '" + std::string(name) + "'";
    else if (hr == DISP_E_TYPEMISMATCH)
      message = "Type mismatch in '" + std::string(name) + "'";
    else {
      char text[96];
      // The name is cut to 40 characters so the text fits: 9 + 40 + 12 + 8 + 1 = 70 characters of
      // the 96.
      std::snprintf(text, sizeof text, "Call of '%.40s' failed (0x%08X)", std::string(name).c_str(),
                    static_cast<unsigned>(hr));
      message = text;
    }
    // Freed before Throw, which does not return; the message is a copy by now and is destroyed by
    // the unwinding.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    // A missing member becomes a TypeError, which ErrorNumber reports as 5007; other failures are
    // a plain Error. The name goes along so that ErrorColumn can point at it in the line.
    engine.Throw(hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND ? DUK_ERR_TYPE_ERROR : DUK_ERR_ERROR,
                 message.c_str(), name);
  }
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  engine.PushVariant(result);
  VariantClear(&result);
}

// ---- C functions ----

duk_ret_t DispatchFinalizer(duk_context* ctx) {
  // Runs when the proxy's target is collected or when the heap is destroyed. In the second case
  // m_ctx is already null, so this must work with the ctx it was given.
  CJScriptEngine* engine = EngineOf(ctx);
  if (IDispatch* object = DispatchAt(ctx, 0)) {
    // Cleared before the release, so that a second run of the finalizer on the same target finds
    // null and does not release twice.
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_literal(ctx, 0, kKeyDispatch);
    // The cache entry goes before the reference. Once released, the object's address may be given
    // to another object, which would then find the wrong members.
    engine->DropDispatch(object);
    object->Release();
  }
  return 0;
}

// A host method bound to its object: calling it invokes the member with the arguments.
duk_ret_t MethodCall(duk_context* ctx) {
  CJScriptEngine& engine = *EngineOf(ctx);
  // Taken before anything is pushed, so the arguments are the slots 0 to count - 1.
  const duk_idx_t count = duk_get_top(ctx);
  duk_push_current_function(ctx);
  IDispatch* object = DispatchAt(ctx, -1);
  duk_get_prop_literal(ctx, -1, kKeyId);
  const DISPID id = duk_get_int(ctx, -1);
  duk_get_prop_literal(ctx, -2, kKeyName);
  // Copied, because the value it views leaves the stack on the next line while the name is still
  // needed for error texts.
  const std::string name(KeyAt(ctx, -1));
  duk_pop_3(ctx);
  if (!object) engine.Throw(DUK_ERR_TYPE_ERROR, "Object expected");
  Arguments args(engine, ctx, 0, count);
  // Both flags, so that a property taking arguments, called as obj.item(1), works like a method.
  InvokeHost(engine, ctx, object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, name);
  return 1;
}

// Makes a new function on each read of a member, so obj.f === obj.f is false. The function holds
// its own reference to the host object and works after the proxy it was read from is gone.
void PushMethod(duk_context* ctx, IDispatch* object, DISPID id, std::string_view name) {
  duk_push_c_function(ctx, MethodCall, DUK_VARARGS);
  object->AddRef();
  duk_push_pointer(ctx, object);
  duk_put_prop_literal(ctx, -2, kKeyDispatch);
  duk_push_int(ctx, id);
  duk_put_prop_literal(ctx, -2, kKeyId);
  duk_push_lstring(ctx, name.data(), name.size());
  duk_put_prop_literal(ctx, -2, kKeyName);
  // Unlike DispatchFinalizer this leaves DropDispatch out: PushMethod took a reference but no
  // holder, and dropping one here would end the member cache of a proxy still in use.
  duk_push_c_function(ctx, [](duk_context* c) -> duk_ret_t {
    if (auto* held = DispatchAt(c, 0)) {
      duk_push_pointer(c, nullptr);
      duk_put_prop_literal(c, 0, kKeyDispatch);
      held->Release();
    }
    return 0;
  }, 2);
  duk_set_finalizer(ctx, -2);
}

// String(object): the text of the object's default member.
duk_ret_t DispatchToString(duk_context* ctx) {
  CJScriptEngine& engine = *EngineOf(ctx);
  duk_push_this(ctx);
  IDispatch* object = DispatchAt(ctx, -1);
  VARIANT value;
  VariantInit(&value);
  if (object) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    CScriptEngineBase::CHostCall call(engine);
    // The result code is not looked at: after a failure the value is still empty, and that
    // converts to an empty string.
    object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  }
  VARIANT text;
  VariantInit(&text);
  // With VARIANT_NOVALUEPROP a default member that is itself an object is not asked for its own
  // default in turn; if the conversion fails the text is empty.
  if (SUCCEEDED(VariantChangeType(&text, &value, VARIANT_NOVALUEPROP, VT_BSTR)))
    PushText(ctx, orvex::com::BstrView(text.bstrVal));
  else
    duk_push_string(ctx, "");
  VariantClear(&text);
  VariantClear(&value);
  return 1;
}

// Proxy traps: (target, key[, value], receiver)
// Numeric keys ("obj[2]") come as numbers: items are named by their digits.
void KeyAsText(duk_context* ctx) {
  // Converts the key in its stack slot, 2 becoming "2", so it has to run before the traps test or
  // read slot 1.
  if (duk_is_number(ctx, 1)) duk_to_string(ctx, 1);
}

duk_ret_t TrapGet(duk_context* ctx) {
  CJScriptEngine& engine = *EngineOf(ctx);
  KeyAsText(ctx);
  // Symbols have no counterpart among host members, so reading one gives undefined without asking
  // the host.
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) return 0;
  IDispatch* object = DispatchAt(ctx, 0);
  const std::string_view name = KeyAt(ctx, 1);
  CJScriptEngine::Member member;
  if (!object || !engine.FindMember(object, 1, member)) {
    // Offered when the host has no such member, so a host's own toString wins.
    if (name == "toString") {
      duk_push_c_function(ctx, DispatchToString, 0);
      return 1;
    }
    // Undefined rather than an error: the conversion to a primitive then goes on to toString, and
    // JSON.stringify goes on without toJSON. Reading other unknown names is an error, unlike on a
    // script object.
    if (name == "valueOf" || name == "toJSON") return 0;
    engine.Throw(DUK_ERR_TYPE_ERROR, ("Object doesn't support this property or method '" + std::string(name) + "'").c_str(),
                 name);
  }
  if (member.callable) {
    PushMethod(ctx, object, member.id, name);
    return 1;
  }
  Arguments none(engine, ctx, 0, 0);
  InvokeHost(engine, ctx, object, member.id, DISPATCH_PROPERTYGET, none, name);
  return 1;
}

duk_ret_t TrapSet(duk_context* ctx) {
  CJScriptEngine& engine = *EngineOf(ctx);
  KeyAsText(ctx);
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) {
    // A refused write: strict code gets a TypeError, other code goes on as if nothing happened.
    duk_push_false(ctx);
    return 1;
  }
  IDispatch* object = DispatchAt(ctx, 0);
  const std::string_view name = KeyAt(ctx, 1);
  CJScriptEngine::Member member;
  if (!object || !engine.FindMember(object, 1, member))
    engine.Throw(DUK_ERR_TYPE_ERROR, ("Object doesn't support this property or method '" + std::string(name) + "'").c_str(),
                 name);
  {
    // Slot 2 is the new value; 0 is the target, 1 the key and 3 the receiver.
    Arguments value(engine, ctx, 2, 1);
    value.MarkPut();
    InvokeHost(engine, ctx, object, member.id, DISPATCH_PROPERTYPUT, value, name);
  }
  // Goes on top of the undefined that InvokeHost left, and the top value is what the trap returns.
  duk_push_true(ctx);
  return 1;
}

// Unlike TrapGet this raises no error for an unknown name, so a script can test with the in
// operator before it reads.
duk_ret_t TrapHas(duk_context* ctx) {
  CJScriptEngine& engine = *EngineOf(ctx);
  KeyAsText(ctx);
  CJScriptEngine::Member member;
  IDispatch* object = DispatchAt(ctx, 0);
  const bool known = object && duk_is_string(ctx, 1) && !duk_is_symbol(ctx, 1) &&
                     engine.FindMember(object, 1, member);
  duk_push_boolean(ctx, known);
  return 1;
}

// Scripts can't remove members of a host object: delete yields false, or a TypeError in strict
// code.
duk_ret_t TrapDelete(duk_context* ctx) {
  duk_push_false(ctx);
  return 1;
}

// The getter of a named item's global name: it finds the item's object once and puts it in its
// own place as a plain value, so later reads cost a property read (an item added again puts the
// getter back).
duk_ret_t ItemGetter(duk_context* ctx) {
  CJScriptEngine& engine = *EngineOf(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_literal(ctx, -1, kKeyName);
  const std::u16string name = StringAt(ctx, -1);
  CScriptEngineBase::NamedItem* item = engine.FindItem(name);
  IDispatch* object = nullptr;
  if (item) {
    CScriptEngineBase::CHostCall call(engine);
    object = engine.ItemObject(*item);
  }
  // Gives undefined and leaves the getter in place, so the next read of the name tries again.
  if (!object) return 0;
  engine.PushDispatch(object);
  duk_push_global_object(ctx);
  PushText(ctx, name);
  duk_dup(ctx, -3);
  // The stack ends in global, name, object. The value is read-only, so assigning to the item's
  // name does not replace it, but configurable, so OnItemAdded can put a getter back.
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE | DUK_DEFPROP_SET_CONFIGURABLE |
                            DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_CLEAR_WRITABLE);
  duk_pop(ctx);
  return 1;
}

// A member of a named item whose members are global names: read and written on the item.
duk_ret_t ItemMemberAccess(duk_context* ctx) {
  // One function serves as getter and setter: OnItemAdded registers the getter with no arguments
  // and the setter with one, so the stack height tells them apart.
  const bool put = duk_get_top(ctx) > 0;
  duk_push_current_function(ctx);
  duk_push_global_object(ctx);
  duk_get_prop_literal(ctx, -2, kKeyName);  // the item's name
  // Read through the global name, so the first use of a member also runs ItemGetter; the access
  // below then goes through the proxy's traps.
  duk_get_prop(ctx, -2);                    // the item
  duk_get_prop_literal(ctx, -3, kKeyId);    // the member's name
  if (put) {
    duk_dup(ctx, 0);
    duk_put_prop(ctx, -3);
    return 0;
  }
  duk_get_prop(ctx, -2);
  return 1;
}

// The heap of an engine counts in the engine's share of the script memory bound: an allocation
// past it fails, which Duktape turns into an error the script can catch, after collecting what it
// can.
void* HeapAlloc(void* udata, duk_size_t size) {
  return orvex::AllocScriptBlock(static_cast<CJScriptEngine*>(udata)->MemoryShare(), size);
}
// Duktape counts on the old block staying intact when this returns null, as with the C function
// realloc.
void* HeapRealloc(void* udata, void* block, duk_size_t size) {
  return orvex::ReallocScriptBlock(static_cast<CJScriptEngine*>(udata)->MemoryShare(), block, size);
}
void HeapFree(void*, void* block) { orvex::FreeScriptBlock(block); }

// Every error made passes here (the heap's errCreate): Duktape's failed allocation becomes the
// language's "Out of memory". Made of what the heap already holds, so that it works when nothing
// more can be had.
duk_ret_t NameOutOfMemory(duk_context* ctx) {
  if (duk_is_error(ctx, 0) && duk_get_prop_literal(ctx, 0, "message") && duk_is_string(ctx, -1) &&
      std::strcmp(duk_get_string(ctx, -1), kAllocFailed) == 0) {
    duk_push_heap_stash(ctx);
    duk_get_prop_literal(ctx, -1, kStashOutOfMemory);
    duk_put_prop_literal(ctx, 0, "message");
  }
  // Whichever test stopped above, a different number of values may lie on the stack; cutting it to
  // one leaves the error itself as the result.
  duk_set_top(ctx, 1);
  return 1;
}

// Duktape requires that its fatal error handler does not return.
void FatalError(void*, const char* message) {
  std::fprintf(stderr, "JScript engine: fatal error: %s\n", message ? message : "");
  std::abort();
}

}  // namespace

// Asked by Duktape from time to time while script code runs. Answering 1 makes it throw an error
// in the script; if the script catches that and goes on, it is asked again and stopped again as
// long as CheckClock says so.
duk_bool_t OrvexDuktapeTimeUp(void* udata) {
  return udata && static_cast<CJScriptEngine*>(udata)->CheckClock() ? 1 : 0;
}

// ---- text ----

std::string JsFromUtf16(std::u16string_view text) {
  std::string out;
  JsFromUtf16(text, out);
  return out;
}

void JsFromUtf16(std::u16string_view text, std::string& out) {
  // Most texts are ASCII: copied in one pass until the first other character.
  out.resize(text.size());
  std::size_t ascii = 0;
  while (ascii < text.size() && text[ascii] < 0x80) {
    out[ascii] = static_cast<char>(text[ascii]);
    ++ascii;
  }
  // Cuts off the room not filled, so that the rest can be appended in its 1 to 4 bytes per
  // character.
  out.resize(ascii);
  for (std::size_t i = ascii; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
      // below as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: the upper bits 3 go in the first byte and the lower six, 0x29, in
      // the second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // A surrogate without its partner lands here too: D800 becomes ED A0 80, which JsToUtf16
      // turns back into D800, so such texts survive the way there and back.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::u16string JsToUtf16(const char* text, std::size_t length) {
  std::u16string out;
  // Enough for any input, since no sequence makes more UTF-16 units than it has bytes.
  out.reserve(length);
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < length) {
    const unsigned char lead = s[i];
    int extra = 0;
    std::uint32_t c = 0;
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) extra = 1, c = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, c = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, c = lead & 0x07;
    // No lead form matched when extra is still 0, as for a stray continuation byte. The length
    // test wants all following bytes inside the text: a three-byte lead with one byte after it
    // gives 2 > 2 and fails.
    bool good = extra > 0 && length - i > static_cast<std::size_t>(extra);
    for (int k = 1; good && k <= extra; ++k) {
      good = (s[i + k] & 0xC0) == 0x80;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (!good) {
      // One replacement character per bad byte, and the next byte is tried as a new start: C3 41
      // gives U+FFFD and then A.
      out += u'\xFFFD';
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (c >= 0x10000) {
      // The reverse of the joining in JsFromUtf16: 0x1F600 leaves 0xF600, whose upper part 0x3D
      // gives D83D and lower part 0x200 gives DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);  // surrogates written one by one stay as they are
    }
  }
  return out;
}

// ---- the engine ----

struct CJScriptEngine::Code : CompiledCode {
  std::string key;  // the compiled function in the stash, and its file name
};

HRESULT CJScriptEngine::CreateInstance(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* engine = new (std::nothrow) CJScriptEngine();
  if (!engine) return E_OUTOFMEMORY;
  // The constructor can't return a failure, so a null context is the sign that the heap could not
  // be made.
  if (!engine->m_ctx) {
    engine->Release();
    return E_OUTOFMEMORY;
  }
  HRESULT hr = engine->QueryInterface(iid, object);
  // Gives up the reference the engine was created with. If QueryInterface took none, this destroys
  // the engine.
  engine->Release();
  return hr;
}

CJScriptEngine::CJScriptEngine() : CScriptEngineBase(true) {
  // Duktape allocates during this call, so HeapAlloc already uses the engine while m_ctx is still
  // unset.
  m_ctx = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, this, FatalError);
  if (m_ctx) Install();
}

// Does nothing more if the engine was closed earlier, since CloseLanguage returns when there is no
// context.
CJScriptEngine::~CJScriptEngine() { CloseLanguage(); }

void CJScriptEngine::Install() {
  duk_context* ctx = m_ctx;
  duk_push_heap_stash(ctx);
  duk_push_object(ctx);
  const duk_function_list_entry traps[] = {
      {"get", TrapGet, 3}, {"set", TrapSet, 4}, {"has", TrapHas, 2}, {"deleteProperty", TrapDelete, 2}, {nullptr, nullptr, 0}};
  duk_put_function_list(ctx, -1, traps);
  duk_put_prop_string(ctx, -2, kStashHandler);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, kStashObjects);
  duk_push_array(ctx);
  duk_put_prop_string(ctx, -2, kStashNames);
  duk_push_string(ctx, kOutOfMemory);
  duk_put_prop_string(ctx, -2, kStashOutOfMemory);
  duk_pop(ctx);
  duk_get_global_literal(ctx, "Duktape");
  // Duktape calls errCreate for errors as they are made, which is how a failed allocation gets its
  // text before a script can catch it.
  duk_push_c_function(ctx, NameOutOfMemory, 1);
  duk_put_prop_literal(ctx, -2, "errCreate");
  duk_pop(ctx);
}

void CJScriptEngine::CloseLanguage() {
  if (!m_ctx) return;
  duk_context* ctx = m_ctx;
  // Finalizers release the host objects scripts still hold; they run while the heap goes, and
  // nothing they release may reach the heap any more.
  m_ctx = nullptr;
  // The finalizers that run in here still call DropDispatch, so the maps may be cleared only
  // afterwards.
  duk_destroy_heap(ctx);
  m_dispatches.clear();
  m_sources.clear();
  m_keptNames.clear();
}

// Must be called from code that runs under a protected call. It leaves by a C++ exception, so the
// destructors of its callers run, but anything they free by hand has to be freed before.
void CJScriptEngine::Throw(duk_errcode_t kind, const char* message, std::string_view member) {
  duk_context* ctx = m_ctx;
  // The line and code of the nearest script function on the call stack, not of this C++ code.
  duk_int_t line = 0;
  std::string file;
  // Level -1 is the innermost call. Native functions have no line, so the walk goes outwards until
  // one has, for at most 16 levels.
  for (duk_int_t level = -1; level >= -16 && line <= 0; --level) {
    duk_inspect_callstack_entry(ctx, level);
    if (duk_is_undefined(ctx, -1)) {
      duk_pop(ctx);
      break;
    }
    duk_get_prop_string(ctx, -1, "lineNumber");
    line = duk_get_int(ctx, -1);
    duk_get_prop_string(ctx, -2, "function");
    duk_get_prop_string(ctx, -1, "fileName");
    if (line > 0 && duk_is_string(ctx, -1)) file = duk_get_string(ctx, -1);
    // The entry, the line, the function and its file name.
    duk_pop_n(ctx, 4);
  }
  // Passed as an argument to %s, so that a percent sign in a host's text is not taken as a format.
  duk_push_error_object(ctx, kind, "%s", message);
  const auto define = [ctx] {
    // Defines an own property from the key and value on the stack. A plain assignment could meet
    // the accessors Duktape has for lineNumber and fileName on the error prototype.
    duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
  };
  if (line > 0) {
    duk_push_string(ctx, "lineNumber");
    duk_push_int(ctx, line);
    define();
  }
  if (!file.empty()) {
    duk_push_string(ctx, "fileName");
    duk_push_lstring(ctx, file.data(), file.size());
    define();
  }
  if (!member.empty()) {
    duk_push_string(ctx, kErrorMember);
    duk_push_lstring(ctx, member.data(), member.size());
    define();
  }
  duk_throw(ctx);
  __builtin_unreachable();  // Duktape throws a C++ exception here
}

// ErrorNumber recognises this error by its text, so the constant must be used here.
void CJScriptEngine::ThrowOutOfMemory() { Throw(DUK_ERR_ERROR, kOutOfMemory); }

// Runs work so that no Duktape error leaves it: an error is reported to the host and the result is
// SCRIPT_E_REPORTED. Callers already inside an entry pass false for asEntry, so that no second one
// is made. Values the work leaves on the stack are dropped.
HRESULT CJScriptEngine::RunProtected(const std::function<void(duk_context*)>& work, bool asEntry) {
  if (!m_ctx) return E_UNEXPECTED;
  AddRef();  // the work may release the host's last reference
  std::optional<CEntry> entry;
  if (asEntry) entry.emplace(*this);
  // A local copy, because the work may close the engine and set m_ctx to null.
  duk_context* ctx = m_ctx;
  const duk_idx_t top = duk_get_top(ctx);
  duk_require_stack(ctx, 8);
  // Takes no arguments and leaves one value, the error after a failure; that is why ErrorOf is
  // asked for index -1.
  const duk_int_t rc = duk_safe_call(
      ctx,
      [](duk_context* c, void* udata) -> duk_ret_t {
        (*static_cast<const std::function<void(duk_context*)>*>(udata))(c);
        return 0;
      },
      const_cast<std::function<void(duk_context*)>*>(&work), 0, 1);
  HRESULT hr = S_OK;
  if (rc != DUK_EXEC_SUCCESS) {
    // A run stopped at the time limit is placed where the error of the stop was last thrown.
    if (TimedOut())
      ReportError(TimeLimitError(kRuntimeSource, ErrorOf(-1, false, 0)));
    else
      ReportError(ErrorOf(-1, false, 0));
    hr = SCRIPT_E_REPORTED;
  }
  // After a close during the work the heap is gone, and ctx must not be touched.
  if (m_ctx) duk_set_top(ctx, top);
  // The entry refers to the engine, so it ends before the Release that may destroy the engine.
  entry.reset();
  Release();
  return hr;
}

// Leaves startingLine as the caller set it when the file is unknown. The pointer leads into
// m_sources and does not own the text.
const std::u16string* CJScriptEngine::SourceOf(const std::string& file, ULONG& startingLine) const {
  auto found = m_sources.find(file);
  if (found == m_sources.end()) return nullptr;
  startingLine = found->second.startingLine;
  return &found->second.text;
}

namespace {

// Where in the line the error is: at the member a failed host call named, else at a name the
// message quotes ('x'), else where the statement begins. Duktape keeps no columns of its own.
LONG ErrorColumn(const std::u16string& lineText, const std::string& member, const std::string& message) {
  const std::string line = JsFromUtf16(lineText);
  const auto at = [&](const std::string& name) -> std::size_t {
    if (name.empty()) return std::string::npos;
    // A whole name, not the inside of a longer one.
    for (std::size_t found = line.find(name); found != std::string::npos; found = line.find(name, found + 1)) {
      const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
      const bool before = found > 0 && part(line[found - 1]);
      const bool after = found + name.size() < line.size() && part(line[found + name.size()]);
      if (!before && !after) return found;
    }
    return std::string::npos;
  };
  std::size_t column = at(member);
  if (column == std::string::npos) {
    // Takes what stands between the first two quotes. For a message with 'foo' and the line "  var
    // a = foo;" the column is 10, counted from 0.
    const std::size_t open = message.find('\'');
    const std::size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
    if (close != std::string::npos) column = at(message.substr(open + 1, close - open - 1));
  }
  if (column == std::string::npos) column = line.find_first_not_of(" \t");
  if (column == std::string::npos) return 0;
  // The column counts characters of the line as the script sees them (UTF-16).
  return static_cast<LONG>(JsToUtf16(line.data(), column).size());
}

}  // namespace

// The error value at `index`: its kind, text, line, column and the text of that line.
ScriptErrorInfo CJScriptEngine::ErrorOf(duk_idx_t index, bool compiling, ULONG startingLine,
                                        const std::u16string* compiled) {
  duk_context* ctx = m_ctx;
  // Made absolute, because the reads below push values and -1 would then mean something else.
  index = duk_normalize_index(ctx, index);
  // Filled field by field from inside the protected call. If a getter throws half way, what was
  // read before it is kept and the rest stays empty.
  struct Read {
    duk_idx_t index;
    std::string name, text, message, file, member;
    int line = 0;
  } read{index, {}, {}, {}, {}, {}, 0};
  // Reading an error may run getters of a thrown object: protected as well.
  duk_safe_call(
      ctx,
      [](duk_context* c, void* udata) -> duk_ret_t {
        auto& r = *static_cast<Read*>(udata);
        // Works on a copy, since the conversion to text replaces the value in its slot.
        duk_dup(c, r.index);
        r.text = duk_safe_to_string(c, -1);
        duk_pop(c);
        // A script may throw a plain value, such as a string; then there is just the text, and the
        // error gets code 5022 and no line of its own.
        if (duk_is_object(c, r.index)) {
          duk_get_prop_string(c, r.index, "name");
          if (duk_is_string(c, -1)) r.name = duk_get_string(c, -1);
          duk_get_prop_string(c, r.index, "message");
          if (duk_is_string(c, -1)) r.message = duk_get_string(c, -1);
          duk_get_prop_string(c, r.index, "lineNumber");
          r.line = duk_get_int(c, -1);
          duk_get_prop_string(c, r.index, "fileName");
          if (duk_is_string(c, -1)) r.file = duk_get_string(c, -1);
          duk_get_prop_string(c, r.index, kErrorMember);
          if (duk_is_string(c, -1)) r.member = duk_get_string(c, -1);
        }
        return 0;
      },
      &read, 0, 0);
  ScriptErrorInfo error;
  error.code = ErrorNumber(compiling ? "SyntaxError" : read.name, read.message);
  // The number as an HRESULT: 1002, which is 0x3EA, becomes 0x800A03EA.
  error.scode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, error.code);
  error.source = compiling ? kCompileSource : kRuntimeSource;
  if (error.code == 7) read.text = kOutOfMemory;  // said as the language says it
  error.description = JsToUtf16(read.text.data(), read.text.size());
  ULONG start = startingLine;
  // A unit that failed to compile is not in m_sources, so its text and first line come from the
  // caller. For a run-time error the file name is the unit's key, and SourceOf replaces start.
  const std::u16string* source = compiling ? compiled : SourceOf(read.file, start);
  const ULONG line = read.line > 0 ? static_cast<ULONG>(read.line - 1) : 0;
  error.line = start + line;
  error.column = 0;
  if (source) {
    std::size_t begin = 0;
    // Skips one line break per line. If the text ends sooner, the line text stays empty and the
    // column 0.
    for (ULONG n = 0; n < line && begin != std::u16string::npos; ++n) {
      begin = source->find(u'\n', begin);
      if (begin != std::u16string::npos) ++begin;
    }
    if (begin != std::u16string::npos) {
      std::size_t end = source->find(u'\n', begin);
      error.lineText = source->substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin);
      // Lines may end in CR LF, and the cut above was made at the LF.
      if (!error.lineText.empty() && error.lineText.back() == u'\r') error.lineText.pop_back();
      error.column = ErrorColumn(error.lineText, read.member, read.text);
    }
  }
  return error;
}

HRESULT CJScriptEngine::Compile(std::u16string_view code, ULONG startingLine, std::unique_ptr<CompiledCode>& compiled) {
  if (!m_ctx) return E_UNEXPECTED;
  duk_context* ctx = m_ctx;
  auto unit = std::make_unique<Code>();
  // The counter is shared with HoldObject and goes up for both, so no key is used twice in an
  // engine.
  unit->key = "code" + std::to_string(++m_nextKey);
  const std::string text = JsFromUtf16(code);
  const duk_idx_t top = duk_get_top(ctx);
  // Becomes the file name of the functions compiled here; by it ErrorOf later finds the source
  // again.
  duk_push_string(ctx, unit->key.c_str());
  if (duk_pcompile_lstring_filename(ctx, 0, text.data(), text.size()) != 0) {
    // Hides the out parameter of the same name, which is left untouched after a syntax error.
    const std::u16string compiled(code);
    ReportError(ErrorOf(-1, true, startingLine, &compiled));
    duk_set_top(ctx, top);
    return OLESCRIPT_E_SYNTAX;
  }
  duk_push_heap_stash(ctx);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, unit->key.c_str());
  duk_set_top(ctx, top);
  // Kept until the engine closes, not just for the run: functions the unit defined may be called,
  // and fail, much later.
  m_sources[unit->key] = Source{std::u16string(code), startingLine};
  compiled = std::move(unit);
  return S_OK;
}

void CJScriptEngine::Execute(CompiledCode& code) {
  const std::string key = static_cast<Code&>(code).key;
  if (!m_ctx) return;
  // Already inside an entry (RunPending makes one).
  RunProtected(
      [&key](duk_context* ctx) {
        duk_push_heap_stash(ctx);
        duk_get_prop_string(ctx, -1, key.c_str());
        // Removed before the call, so the stash does not keep the function after its run. A unit
        // can therefore be executed once.
        duk_del_prop_string(ctx, -2, key.c_str());
        duk_call(ctx, 0);
      },
      false);
}

HRESULT CJScriptEngine::NewGlobalDispatch(IDispatch** dispatch) {
  if (!m_ctx) return E_UNEXPECTED;
  duk_push_global_object(m_ctx);
  *dispatch = CJsObjectDispatch::Create(*this, -1, true);
  duk_pop(m_ctx);
  return *dispatch ? S_OK : E_OUTOFMEMORY;
}

void CJScriptEngine::OnItemAdded(NamedItem& item) {
  const std::u16string name = item.name;
  // Members made global names: one accessor each, reading and writing through the item.
  std::vector<std::u16string> members;
  if (item.flags & SCRIPTITEM_GLOBALMEMBERS) {
    IDispatch* object = nullptr;
    {
      CHostCall call(*this);
      object = ItemObject(item);
    }
    IDispatchEx* dynamic = nullptr;
    // Names can be listed through IDispatchEx alone; an item without it gets its own global name
    // but none for its members.
    if (object && object->QueryInterface(IID_IDispatchEx, reinterpret_cast<void**>(&dynamic)) == S_OK && dynamic) {
      DISPID id = DISPID_STARTENUM;
      // Each call takes the id before it and gives the next, until the result is something other
      // than S_OK. The names are collected first, so that the host's interface is released before
      // Duktape runs.
      while (dynamic->GetNextDispID(fdexEnumAll, id, &id) == S_OK) {
        BSTR member = nullptr;
        if (dynamic->GetMemberName(id, &member) == S_OK) members.emplace_back(orvex::com::BstrView(member));
        SysFreeString(member);
      }
      dynamic->Release();
    }
  }
  RunProtected(
      [&name, &members](duk_context* ctx) {
        duk_push_global_object(ctx);
        PushText(ctx, name);
        duk_push_c_function(ctx, ItemGetter, 0);
        PushText(ctx, name);
        duk_put_prop_literal(ctx, -2, kKeyName);
        // Replaces whatever the name held, including the plain value that ItemGetter put there for
        // an earlier item.
        duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_FORCE | DUK_DEFPROP_SET_CONFIGURABLE |
                                  DUK_DEFPROP_SET_ENUMERABLE);
        for (const std::u16string& member : members) {
          PushText(ctx, member);
          for (int accessor = 0; accessor < 2; ++accessor) {
            // The argument count, 0 or 1, is what ItemMemberAccess goes by to tell reading from
            // writing.
            duk_push_c_function(ctx, ItemMemberAccess, accessor ? 1 : 0);
            PushText(ctx, name);
            duk_put_prop_literal(ctx, -2, kKeyName);
            PushText(ctx, member);
            duk_put_prop_literal(ctx, -2, kKeyId);
          }
          // The stack ends in global, member name, getter, setter. Not marked enumerable, unlike
          // the item's own name above.
          duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_FORCE |
                                    DUK_DEFPROP_SET_CONFIGURABLE);
        }
      },
      false);
}

// ---- values ----

void CJScriptEngine::PushDispatch(IDispatch* object) {
  duk_context* ctx = m_ctx;
  if (!object) {
    duk_push_null(ctx);
    return;
  }
  CJsObjectDispatch* own = nullptr;
  // A script object that went out to the host and comes back becomes the same object again, not a
  // proxy around its wrapper. One that belongs to another engine is treated like any host object.
  if (object->QueryInterface(IID_CJsObjectDispatch, reinterpret_cast<void**>(&own)) == S_OK && own) {
    const bool mine = own->Engine() == this;
    if (mine) own->PushObject(ctx);
    own->Release();
    if (mine) return;
  }
  // The proxy's target, an object without a prototype. It carries the reference and the finalizer.
  // A new one is made on each push, so two reads of the same host object do not compare as equal.
  duk_push_bare_object(ctx);
  object->AddRef();
  // Counts this target as a holder, so the member cache lasts until the last proxy of the object
  // is finalized.
  HoldDispatch(object);
  duk_push_pointer(ctx, object);
  duk_put_prop_literal(ctx, -2, kKeyDispatch);
  duk_push_c_function(ctx, DispatchFinalizer, 2);
  duk_set_finalizer(ctx, -2);
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kStashHandler);
  duk_remove(ctx, -2);
  duk_push_proxy(ctx, 0);
}

void CJScriptEngine::PushVariant(const VARIANT& given) {
  duk_context* ctx = m_ctx;
  const VARIANT* value = orvex::com::Deref(&given);
  if (!value) {
    duk_push_undefined(ctx);
    return;
  }
  switch (value->vt) {
    case VT_EMPTY: duk_push_undefined(ctx); return;
    case VT_NULL: duk_push_null(ctx); return;
    case VT_BOOL: duk_push_boolean(ctx, value->boolVal != 0); return;
    case VT_BSTR: PushText(ctx, orvex::com::BstrView(value->bstrVal)); return;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IDispatch* object = nullptr;
      // An object that offers no IDispatch can't be used by a script and arrives as null.
      if (value->punkVal && value->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)) == S_OK) {
        PushDispatch(object);
        object->Release();
      } else {
        duk_push_null(ctx);
      }
      return;
    }
    case VT_DATE:
      duk_get_global_string(ctx, "Date");
      duk_push_number(ctx, DateToTime(value->date));
      duk_new(ctx, 1);
      return;
    case VT_ERROR: duk_push_undefined(ctx); return;
    default: break;
  }
  if ((value->vt & VT_ARRAY) && value->parray) {
    SAFEARRAY* array = value->parray;
    const ULONG count = SafeArrayCount(array);
    auto* elements = static_cast<VARIANT*>(array->pvData);
    // Arrays within arrays recurse with the outer list still on the stack, so each level asks for
    // room. The script gets a copy, and changes to it do not reach the host's array.
    duk_require_stack(ctx, 4);
    const duk_idx_t list = duk_push_array(ctx);
    for (ULONG i = 0; i < count; ++i) {
      PushVariant(elements[i]);
      duk_put_prop_index(ctx, list, i);
    }
    return;
  }
  VARIANT number;
  VariantInit(&number);
  // The remaining types arrive as a double if they convert to one, else as undefined.
  if (SUCCEEDED(VariantChangeType(&number, value, VARIANT_NOVALUEPROP, VT_R8)))
    duk_push_number(ctx, number.dblVal);
  else
    duk_push_undefined(ctx);
}

// Returns false just when a string could not be allocated. What out held before is overwritten,
// not cleared, so it must not own anything.
bool CJScriptEngine::ToVariant(duk_idx_t index, VARIANT* out) {
  duk_context* ctx = m_ctx;
  VariantInit(out);
  index = duk_normalize_index(ctx, index);
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NULL: out->vt = VT_NULL; return true;
    case DUK_TYPE_BOOLEAN:
      out->vt = VT_BOOL;
      out->boolVal = duk_get_boolean(ctx, index) ? VARIANT_TRUE : VARIANT_FALSE;
      return true;
    case DUK_TYPE_NUMBER: {
      const double number = duk_get_number(ctx, index);
      // Whole numbers in the 32-bit range go out as VT_I4: 3 does, 2.5 and 2147483648 stay
      // doubles. So do NaN, which fails the comparisons, and -0, whose sign an integer would lose.
      if (number >= -2147483648.0 && number <= 2147483647.0 && number == std::trunc(number) &&
          !(number == 0 && std::signbit(number))) {
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(number);
      } else {
        out->vt = VT_R8;
        out->dblVal = number;
      }
      return true;
    }
    case DUK_TYPE_STRING: {
      const std::u16string text = StringAt(ctx, index);
      out->bstrVal = orvex::com::AllocBstr(text);
      if (!out->bstrVal && !text.empty()) return false;
      // The type is set after the allocation is known to be good, so a failed variant is still
      // empty and can be cleared.
      out->vt = VT_BSTR;
      return true;
    }
    case DUK_TYPE_OBJECT: {
      // A proxy around a host object goes back as the host's own pointer, with a reference for the
      // variant.
      if (IDispatch* object = DispatchAt(ctx, index)) {
        object->AddRef();
        out->vt = VT_DISPATCH;
        out->pdispVal = object;
        return true;
      }
      if (duk_is_function(ctx, index) == 0 && duk_is_array(ctx, index) == 0) {
        duk_get_global_string(ctx, "Date");
        const bool isDate = duk_instanceof(ctx, index, -1) != 0;
        duk_pop(ctx);
        if (isDate) {
          duk_get_prop_string(ctx, index, "getTime");
          duk_dup(ctx, index);
          duk_call_method(ctx, 0);
          DATE date = 0;
          // An invalid date fails here and goes out as an empty value, which does not count as a
          // failure.
          if (TimeToDate(duk_get_number(ctx, -1), &date)) {
            out->vt = VT_DATE;
            out->date = date;
          }
          duk_pop(ctx);
          return true;
        }
      }
      out->vt = VT_DISPATCH;
      out->pdispVal = CJsObjectDispatch::Create(*this, index, false);
      if (!out->pdispVal) out->vt = VT_EMPTY;
      return true;
    }
    default: return true;  // undefined, buffers and pointers are empty
  }
}

// ---- host objects ----

void CJScriptEngine::HoldDispatch(IDispatch* object) { ++m_dispatches[object].holders; }

void CJScriptEngine::DropDispatch(IDispatch* object) {
  auto found = m_dispatches.find(object);
  // The last holder takes the cached members with it, since the address may belong to another
  // object later.
  if (found != m_dispatches.end() && --found->second.holders <= 0) m_dispatches.erase(found);
}

bool CJScriptEngine::FindMember(IDispatch* object, duk_idx_t key, Member& member) {
  duk_context* ctx = m_ctx;
  DispatchInfo& info = m_dispatches[object];
  // Duktape keeps one copy of equal strings, so the address stands for the name and a lookup needs
  // no conversion to UTF-16.
  void* interned = duk_get_heapptr(ctx, key);
  auto cached = info.members.find(interned);
  if (cached != info.members.end()) {
    member = cached->second;
    // Failed lookups are cached too: a name the host did not know stays unknown for this object
    // until its entry is dropped.
    return member.id != DISPID_UNKNOWN;
  }
  if (m_keptNames.insert(interned).second) {  // kept, so its address names it alone
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, kStashNames);
    // Two values were pushed since, so a key counted from the top lies two deeper; -1 becomes -3.
    duk_dup(ctx, key < 0 ? key - 2 : key);
    // Appends: the length of the array is the index of the new element.
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
    duk_pop_2(ctx);
  }
  duk_size_t length = 0;
  const char* utf8 = duk_get_lstring(ctx, key, &length);
  const std::u16string name = JsToUtf16(utf8 ? utf8 : "", utf8 ? length : 0);
  Member found;
  CHostCall call(*this);
  IDispatchEx* dynamic = nullptr;
  if (object->QueryInterface(IID_IDispatchEx, reinterpret_cast<void**>(&dynamic)) == S_OK && dynamic) {
    DISPID id = DISPID_UNKNOWN;
    if (dynamic->GetDispID(name.c_str(), fdexNameCaseSensitive, &id) == S_OK) {
      found.id = id;
      DWORD properties = 0;
      if (dynamic->GetMemberProperties(id, grfdexPropCanAll, &properties) == S_OK)
        found.callable = (properties & fdexPropCanCall) != 0;
    }
    dynamic->Release();
  } else {
    // GetIDsOfNames takes a pointer to writable text, hence the copy.
    std::u16string copy = name;
    LPOLESTR names[] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    if (object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) == S_OK) found.id = id;
  }
  info.members[interned] = found;
  member = found;
  return found.id != DISPID_UNKNOWN;
}

// Keeps a script value from being collected by making it reachable from the stash. Each call gives
// a new key, even for the same value, and the value stays until ReleaseObject gets that key.
std::string CJScriptEngine::HoldObject(duk_idx_t index) {
  duk_context* ctx = m_ctx;
  index = duk_normalize_index(ctx, index);
  std::string key = "o" + std::to_string(++m_nextKey);
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kStashObjects);
  duk_dup(ctx, index);
  duk_put_prop_string(ctx, -2, key.c_str());
  duk_pop_2(ctx);
  return key;
}

void CJScriptEngine::ReleaseObject(const std::string& key) {
  // After a close the held values went with the heap, so a wrapper released late has nothing left
  // to undo.
  if (!m_ctx) return;
  duk_context* ctx = m_ctx;
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kStashObjects);
  duk_del_prop_string(ctx, -1, key.c_str());
  duk_pop_2(ctx);
}
