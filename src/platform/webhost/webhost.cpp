// webview-host: the web page behind a form's web control. The browser starts one per web view,
// with the X window its page goes into (the site, inside the form's window), and talks to it over
// descriptor 3 (platform/pageprotocol.h). The page is a WebKitGTK
// view in a GTK plug embedded into the site; WebKit keeps each page's content in processes of its
// own, so a page that crashes or hangs leaves this program and the browser answering. A page that
// stops answering is found without waiting for input and its process is ended, so that it burns no
// processor time until it is loaded again.
//
//   webview-host --site XID --parent PID     (descriptor 3: a connected socket)
//
// Everything it starts ends with it: it leads a process group of its own, and the group is ended
// whole when the browser closes the socket, when the browser ends (the parent-death signal), or
// on SIGTERM, SIGHUP or SIGINT. Nothing is written to disk: the view's data is kept in memory, and
// downloads and printing are refused.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/pageprotocol.h"

namespace {

constexpr int kSocket = 3;
// WebKit itself finds a page stuck only when an input event goes unanswered, and a page left
// alone would burn its core unnoticed. So each second a thread of its own looks at what WebKit's
// processes demand of the processors, and once one of them has wanted more than half a core for
// kBusySeconds in a row the page is asked to run an empty script. Each wake of the view's loop,
// and each ask of the page, costs more than the page's idling, so an idle page wakes neither. An
// answer missing for kHangAfter is a hang: longer than WebKit's own 3 s for input, so that a page
// merely busy for a moment is not taken for one.
constexpr gulong kWatchUs = G_USEC_PER_SEC;
constexpr guint kHangAfterMs = 4000;
constexpr double kBusyShare = 0.5;
constexpr int kBusySeconds = 3;
// WebKit starts a network and a page process or two; more than this are not looked at.
constexpr size_t kMostChildren = 64;

struct Host {
  GtkWidget* plug = nullptr;
  WebKitWebView* view = nullptr;
  ::Window site = 0;
  int siteWidth = 0;  // the site's size as the X server last told it; 0 before it is known
  int siteHeight = 0;
  std::string input;
  bool loadFailed = false;  // the load under way failed or was cancelled: its end completes nothing
  bool leftOnKey = false;   // the key pressed last has taken the keyboard out of the page
  bool asked = false;       // a page was asked for: there is a process to ask
  bool stopped = false;     // the page was ended for hanging; nothing is asked until it is loaded again
  bool dialog = false;      // a script dialog is up: the page waits for the user, not stuck
  bool pingOut = false;     // an ask is unanswered
  guint pingRound = 0;      // each ask, hang and new page starts a round: what an earlier one answers counts for nothing
};

Host& H() {
  static Host host;
  return host;
}

// The whole process group: the page's processes too, whatever state they are in.
[[noreturn]] void EndAll() {
  kill(0, SIGKILL);
  _exit(1);
}

void OnEndSignal(int) { EndAll(); }

void Report(std::string_view word, std::string_view arg = {}) {
  const std::string line = orvex::page::EncodeLine(word, arg.substr(0, orvex::page::kMaxAddress));
  for (std::size_t sent = 0; sent < line.size();) {
    const ssize_t n = write(kSocket, line.data() + sent, line.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) EndAll();  // the browser is gone
    sent += static_cast<std::size_t>(n);
  }
}

::Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

::Window PlugId() { return gdk_x11_window_get_xid(gtk_widget_get_window(H().plug)); }

// True while the X keyboard focus is on the plug or inside it.
bool HoldsKeyboard() {
  ::Display* display = XDisplay();
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  const ::Window plug = PlugId();
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  bool inside = false;
  for (int depth = 0; focus > PointerRoot && depth < 32 && !inside; ++depth) {
    inside = focus == plug;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, focus, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    focus = parent;
  }
  gdk_x11_display_error_trap_pop_ignored(gdk);
  return inside;
}

::Window ParentOf(::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(XDisplay(), window, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent == root ? 0 : parent;
}

// A key that reached the page only because the pointer rests on it, while the form's window has
// the keyboard, belongs to the form: it goes on, as it came, to the form's top-level window, the
// parent of the site's clip window (none while the site is parked on the root window).
void HandKeyToForm(const XKeyEvent& key) {
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  const ::Window clip = ParentOf(H().site);
  const ::Window top = clip ? ParentOf(clip) : 0;
  if (top) {
    XKeyEvent copy = key;
    copy.window = top;
    copy.subwindow = 0;
    XSendEvent(XDisplay(), top, True, KeyPressMask | KeyReleaseMask, reinterpret_cast<XEvent*>(&copy));
    XFlush(XDisplay());
  }
  gdk_x11_display_error_trap_pop_ignored(gdk);
}

// The page fills the site, whatever size the plug last asked for. The browser sizes the plug
// when it places the site, but GTK also resizes its window itself, to a size of its own (its
// default size at first), whenever its request is worked out again, which on a busy machine can
// come after the browser's: the page was left smaller than its control. GTK is told each size of
// the site as the size it wants, so that it asks for no other, and the plug goes to it at once.
void FitPlug() {
  Host& host = H();
  if (host.siteWidth <= 0 || host.siteHeight <= 0) return;
  gtk_window_resize(GTK_WINDOW(host.plug), host.siteWidth, host.siteHeight);
  if (!gtk_widget_get_realized(host.plug)) return;
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  XMoveResizeWindow(XDisplay(), PlugId(), 0, 0, static_cast<unsigned>(host.siteWidth), static_cast<unsigned>(host.siteHeight));
  gdk_x11_display_error_trap_pop_ignored(gdk);
}

// The site's size is followed from its structure events, asked for (beside what GTK asks of the
// site) before its size is first read, so that no change falls between the two.
void WatchSite() {
  Host& host = H();
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(XDisplay(), host.site, &attributes))
    XSelectInput(XDisplay(), host.site, attributes.your_event_mask | StructureNotifyMask);
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(XDisplay(), host.site, &root, &x, &y, &width, &height, &border, &depth)) {
    host.siteWidth = static_cast<int>(width);
    host.siteHeight = static_cast<int>(height);
  }
  gdk_x11_display_error_trap_pop_ignored(gdk);
}

GdkFilterReturn FilterX(GdkXEvent* native, GdkEvent*, gpointer) {
  XEvent* event = static_cast<XEvent*>(native);
  if (event->type == ConfigureNotify) {
    const XConfigureEvent& c = event->xconfigure;
    Host& host = H();
    if (c.window == host.site && (c.width != host.siteWidth || c.height != host.siteHeight)) {
      host.siteWidth = c.width;
      host.siteHeight = c.height;
      FitPlug();
    } else if (c.window == PlugId() && (c.width != host.siteWidth || c.height != host.siteHeight)) {
      FitPlug();
    }
    return GDK_FILTER_CONTINUE;
  }
  if (event->type == Expose) {
    // GTK leaves the page undrawn where the X server lost its pixels (a menu or a window over it
    // went away, the page was shown again) until the page itself changes: the whole view is
    // asked to draw again, as asked for the lost part alone it draws nothing there.
    if (event->xexpose.window == PlugId()) gtk_widget_queue_draw(GTK_WIDGET(H().view));
    return GDK_FILTER_CONTINUE;
  }
  if (event->type == KeyPress || event->type == KeyRelease) {
    if (HoldsKeyboard()) {
      if (event->type == KeyPress) H().leftOnKey = false;
      return GDK_FILTER_CONTINUE;
    }
    HandKeyToForm(event->xkey);
    return GDK_FILTER_REMOVE;
  }
  if (event->type == ButtonPress) {
    // The keyboard follows the click into the page at once, so that what is typed right after
    // it is not left to the form; the browser moves its own focus to the control on the report.
    if (!HoldsKeyboard()) {
      GdkDisplay* gdk = gdk_display_get_default();
      gdk_x11_display_error_trap_push(gdk);
      XSetInputFocus(XDisplay(), PlugId(), RevertToParent, event->xbutton.time);
      gdk_x11_display_error_trap_pop_ignored(gdk);
    }
    Report(orvex::page::kClick);
  }
  return GDK_FILTER_CONTINUE;
}

// WebKit hands the focus back to the plug when Tab (or Shift+Tab) leaves the page's last (or
// first) element: the browser moves on to the form's next control instead of the plug wrapping.
// GTK asks again for the same key when WebKit gives it back unhandled: one key leaves once.
gboolean OnPlugFocus(GtkWidget* plug, GtkDirectionType direction, gpointer) {
  if (gtk_window_get_focus(GTK_WINDOW(plug)) != GTK_WIDGET(H().view) || !gtk_window_has_toplevel_focus(GTK_WINDOW(plug)))
    return FALSE;
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD) return FALSE;
  if (!H().leftOnKey) Report(direction == GTK_DIR_TAB_FORWARD ? orvex::page::kTabNext : orvex::page::kTabPrev);
  H().leftOnKey = true;
  return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED) H().loadFailed = false;
  if (event != WEBKIT_LOAD_FINISHED || H().loadFailed) return;
  const char* uri = webkit_web_view_get_uri(view);
  Report(orvex::page::kComplete, uri ? uri : "");
}

// A failed navigation completes no document, and WebKit's own error page is not loaded in its
// place (it would complete one): the browser shows the failure.
gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  H().loadFailed = true;
  const bool replaced = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
  if (!replaced) Report(orvex::page::kFailed, uri ? uri : "");
  return TRUE;
}

void OnProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) Report(orvex::page::kCrashed);
}

// Ends the page's process: a loop in it would otherwise keep a core busy until the control goes.
// WebKit shows nothing in its place and starts a new process for the next load.
void StopHungPage() {
  Host& host = H();
  host.stopped = true;
  host.pingOut = false;
  ++host.pingRound;
  Report(orvex::page::kHung);
  webkit_web_view_terminate_web_process(host.view);
}

void OnPingAnswer(GObject* view, GAsyncResult* result, gpointer round) {
  // An error (a page whose scripts are off, a process that ended) is an answer too, and ends
  // the ask; a crash is told by WebKit's own signal.
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
    g_object_unref(value);
  Host& host = H();
  if (GPOINTER_TO_UINT(round) != host.pingRound) return;
  host.pingOut = false;
  host.dialog = false;
}

// WebKit shows a script's dialog as a widget inside the view, there until the user answers it.
bool DialogShown() {
  bool shown = false;
  gtk_container_forall(
      GTK_CONTAINER(H().view), [](GtkWidget* child, gpointer any) {
        if (gtk_widget_get_visible(child)) *static_cast<bool*>(any) = true;
      },
      &shown);
  return shown;
}

// A small file of /proc, read whole; "" when it cannot be read.
std::string ReadProc(const std::string& path) {
  char text[1024];
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

using ChildDemand = std::map<long, double>;  // process -> seconds it ran or waited to run

// How long a process has run, and waited to run, in seconds. A page looping on a loaded machine
// gets only a share of a core, but it wants one all the time: the time its main thread (where the
// page's script runs) waited for a processor counts with the time it ran. Where the system keeps
// no such count, the processor time of the whole process stands in.
std::optional<double> Demand(long pid) {
  const std::string sched = ReadProc("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ran = 0, waited = 0;
  if (std::sscanf(sched.c_str(), "%llu %llu", &ran, &waited) == 2) return static_cast<double>(ran + waited) / 1e9;
  const std::string stat = ReadProc("/proc/" + std::to_string(pid) + "/stat");
  // After the name (which may hold blanks): state and eleven numbers, then user and system time.
  const size_t close = stat.rfind(')');
  unsigned long long user = 0, system = 0;
  if (close == std::string::npos ||
      std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
    return std::nullopt;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What the processes a thread of this program started demand of the processors, at most
// kMostChildren of them in all; false when the system does not list them.
bool AddChildDemand(const std::string& task, ChildDemand* children) {
  const std::string path = "/proc/self/task/" + task + "/children";
  const std::string listed = ReadProc(path);
  if (listed.empty() && access(path.c_str(), R_OK) != 0) return false;
  const char* at = listed.c_str();
  char* end = nullptr;
  for (long pid = std::strtol(at, &end, 10); end != at && children->size() < kMostChildren; pid = std::strtol(at = end, &end, 10))
    if (const std::optional<double> demand = Demand(pid)) (*children)[pid] = *demand;
  return true;
}

// This program's children, WebKit's processes; false when the system lists no children. WebKit
// starts them from the main thread: the other threads are looked at only when it lists none.
bool ReadChildDemand(ChildDemand* children) {
  children->clear();
  if (!AddChildDemand(std::to_string(getpid()), children)) return false;
  if (!children->empty()) return true;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return true;
  while (dirent* task = readdir(tasks))
    if (task->d_name[0] != '.' && std::atoi(task->d_name) != getpid()) AddChildDemand(task->d_name, children);
  closedir(tasks);
  return true;
}

// The time given for the ask of that round is up: unanswered, the page hangs. A page that shows a
// dialog waits for the user; the time starts again once the dialog is answered.
gboolean OnPingDue(gpointer round) {
  Host& host = H();
  if (GPOINTER_TO_UINT(round) != host.pingRound || !host.pingOut) return G_SOURCE_REMOVE;
  if (host.dialog) {
    host.dialog = DialogShown();
    return G_SOURCE_CONTINUE;
  }
  StopHungPage();
  return G_SOURCE_REMOVE;
}

// The page is busy, or WebKit found it not answering input: it is asked, unless an ask is out.
gboolean AskPage(gpointer = nullptr) {
  Host& host = H();
  // A page is busy while it loads; and an ask then leaves WebKit's processes more to do long after.
  if (!host.asked || host.stopped || host.pingOut || webkit_web_view_is_loading(host.view)) return G_SOURCE_REMOVE;
  host.pingOut = true;
  const gpointer round = GUINT_TO_POINTER(++host.pingRound);
  webkit_web_view_evaluate_javascript(host.view, "0", -1, nullptr, nullptr, nullptr, OnPingAnswer, round);
  g_timeout_add(kHangAfterMs, OnPingDue, round);
  return G_SOURCE_REMOVE;
}

void OnResponsive(GObject* view, GParamSpec*, gpointer) {
  if (!webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view))) AskPage();
}

// The watching thread: it touches nothing of the view's, and wakes the view's loop only for a
// busy page. Where the system lists no children there is nothing to tell by, and the page is
// asked each second.
gpointer WatchPage(gpointer) {
  ChildDemand before, now;
  gint64 beforeAt = 0;
  int busyFor = 0;  // seconds looked at in a row in which the page was busy
  for (;;) {
    g_usleep(kWatchUs);
    const bool listed = ReadChildDemand(&now);
    const gint64 at = g_get_monotonic_time();
    const double seconds = static_cast<double>(at - beforeAt) / G_USEC_PER_SEC;
    // One process busy, not all of them together: a page and a network process starting up side
    // by side are each far from a core's worth.
    bool busy = !listed;
    for (const auto& [pid, demand] : now)
      if (auto was = before.find(pid); was != before.end() && demand - was->second >= kBusyShare * seconds)
        busy = true;
    std::swap(before, now);
    beforeAt = at;
    busyFor = busy ? busyFor + 1 : 0;
    // A page's process starting and laying its page out keeps it busy for a second or two (more
    // on a loaded machine); the ask then would cost more than the page's idling long after. Three
    // seconds in a row are a sign of a hang, found well within 10 s.
    if (busyFor >= kBusySeconds) g_idle_add(AskPage, nullptr);
  }
  return nullptr;
}

gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) {
  H().dialog = true;
  return FALSE;  // shown as WebKit shows it
}

// What cannot be shown in the view would be saved as a download: it is refused.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void OnDownload(WebKitWebContext*, WebKitDownload* download, gpointer) { webkit_download_cancel(download); }
gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }

// A new navigation to a page that stopped answering first ends its process: WebKit would send the
// request to the stuck process otherwise. The page asked for is watched afresh.
void FreeStuckPage() {
  Host& host = H();
  if (!host.stopped && !webkit_web_view_get_is_web_process_responsive(host.view))
    webkit_web_view_terminate_web_process(host.view);
  host.asked = true;
  host.stopped = false;
  host.dialog = false;
  host.pingOut = false;
  ++host.pingRound;
}

void Command(const std::string& word, const std::string& arg) {
  WebKitWebView* view = H().view;
  if (word == orvex::page::kGo) {
    FreeStuckPage();
    webkit_web_view_load_uri(view, arg.c_str());
  } else if (word == orvex::page::kBack) {
    FreeStuckPage();
    webkit_web_view_go_back(view);
  } else if (word == orvex::page::kForward) {
    FreeStuckPage();
    webkit_web_view_go_forward(view);
  } else if (word == orvex::page::kReload) {
    FreeStuckPage();
    webkit_web_view_reload(view);
  } else if (word == orvex::page::kStop) {
    webkit_web_view_stop_loading(view);
  }
}

gboolean OnSocket(gint fd, GIOCondition, gpointer) {
  char buffer[16384];
  ssize_t n;
  do {
    n = read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) EndAll();  // the browser closed the view or is gone
  std::string& input = H().input;
  input.append(buffer, static_cast<std::size_t>(n));
  bool good = true;
  const bool bounded = orvex::page::SplitLines(input, [&](std::string_view line) {
    std::string word, arg;
    if (!orvex::page::DecodeLine(line, &word, &arg)) good = false;
    else Command(word, arg);
  });
  if (!bounded || !good) EndAll();
  return G_SOURCE_CONTINUE;
}

bool ParseId(const char* text, unsigned long* out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (errno || !end || *end || end == text || value == 0) return false;
  *out = value;
  return true;
}

struct Arguments {
  unsigned long site = 0;
  unsigned long parent = 0;
};

bool ParseArguments(int argc, char** argv, Arguments* out) {
  for (int i = 1; i + 1 < argc; i += 2) {
    unsigned long* slot = std::strcmp(argv[i], "--site") == 0     ? &out->site
                          : std::strcmp(argv[i], "--parent") == 0 ? &out->parent
                                                                  : nullptr;
    if (!slot || !ParseId(argv[i + 1], slot)) return false;
  }
  return out->site && out->parent;
}

// Bound to the browser before anything else: it ends with the browser, leads a group of its own,
// and keeps its socket from the page processes it starts.
bool Attach(const Arguments& args) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (static_cast<unsigned long>(getppid()) != args.parent) return false;
  if (getpgrp() != getpid() && setpgid(0, 0) != 0) return false;
  struct stat st;
  if (fstat(kSocket, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  fcntl(kSocket, F_SETFD, FD_CLOEXEC);
  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &end, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return true;
}

WebKitWebView* MakeView() {
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownload), nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  g_object_unref(context);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnProcessEnded), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(OnResponsive), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(OnPrint), nullptr);
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] =
      "usage: webview-host --site XID --parent PID (descriptor 3: a socket)\n"
      "The page of a form's web control, as the browser starts it: shown in the X window XID of the\n"
      "process PID, driven through the socket.\n";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  Arguments args;
  if (!ParseArguments(argc, argv, &args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!Attach(args)) return 2;
  // The accessibility bus is not asked for: nothing here is read out, and a missing bus only warns.
  setenv("NO_AT_BRIDGE", "1", 1);
  gdk_set_allowed_backends("x11");
  // Core X input events, which the key and button filter reads as they come.
  gdk_disable_multidevice();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "webview-host: no X display\n");
    EndAll();
  }
  Host& host = H();
  host.site = args.site;
  host.plug = gtk_plug_new(args.site);
  host.view = MakeView();
  gtk_container_add(GTK_CONTAINER(host.plug), GTK_WIDGET(host.view));
  g_signal_connect(host.plug, "focus", G_CALLBACK(OnPlugFocus), nullptr);
  WatchSite();
  FitPlug();
  gtk_widget_show_all(host.plug);
  gdk_window_add_filter(nullptr, FilterX, nullptr);
  g_unix_fd_add(kSocket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnSocket, nullptr);
  g_thread_unref(g_thread_new("page-watch", WatchPage, nullptr));
  XFlush(XDisplay());
  Report(orvex::page::kReady);
  gtk_main();
  EndAll();
}
