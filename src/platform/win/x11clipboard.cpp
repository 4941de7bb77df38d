// The clipboard's picture for other programs: this process owns the X clipboard while it offers
// a picture, and hands it over as PNG or BMP, in pieces (the INCR transfer) when it is larger
// than one request carries.
#include "x11desk.h"
// After the layer's headers: Xlib's names clash with the window system's.
#include "x11desk_internal.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace orvex::win::desk {

namespace {

// Transfers of other programs that stopped reading are dropped after this many.
constexpr std::size_t kMaxTransfers = 16;

struct Transfer {
  ::Window requestor;
  Atom property;
  Atom type;
  const std::vector<std::uint8_t>* bytes;
  std::size_t sent;
};

class PictureOffer : public Part {
 public:
  explicit PictureOffer(::Display* display) : m_display(display) {
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    for (auto& [name, atom] : m_atoms) atom = XInternAtom(display, name, False);
    // Each request carries at most this much; larger pictures go in pieces.
    const long words = XExtendedMaxRequestSize(display) ? XExtendedMaxRequestSize(display) : XMaxRequestSize(display);
    m_chunk = std::min<std::size_t>(static_cast<std::size_t>(words) * 4 - 1024, 256 * 1024);
  }

  bool Offer(std::vector<std::uint8_t> png, std::vector<std::uint8_t> bmp) {
    m_transfers.clear();
    m_png = std::move(png);
    m_bmp = std::move(bmp);
    if (m_png.empty()) {
      if (m_owned) XSetSelectionOwner(m_display, Atom_("CLIPBOARD"), None, m_time);
      m_owned = false;
      return true;
    }
    m_time = ServerTime(m_display, m_window);
    XSetSelectionOwner(m_display, Atom_("CLIPBOARD"), m_window, m_time);
    m_owned = XGetSelectionOwner(m_display, Atom_("CLIPBOARD")) == m_window;
    if (!m_owned) m_png.clear(), m_bmp.clear();
    return m_owned;
  }

  bool Handle(XEvent& event, After&) override {
    if (event.type == SelectionClear && event.xselectionclear.window == m_window) {
      // Another program (or this one's text) took the clipboard.
      m_owned = false;
      m_png.clear();
      m_bmp.clear();
      m_transfers.clear();
      return true;
    }
    if (event.type == SelectionRequest && event.xselectionrequest.owner == m_window) {
      Answer(event.xselectionrequest);
      return true;
    }
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) return Continue(event.xproperty);
    return false;
  }

 private:
  Atom Atom_(const char* name) const {
    for (const auto& [n, atom] : m_atoms)
      if (std::strcmp(n, name) == 0) return atom;
    return None;
  }

  const std::vector<std::uint8_t>* BytesOf(Atom target) const {
    if (target == Atom_("image/png")) return &m_png;
    for (const char* bmp : {"image/bmp", "image/x-bmp", "image/x-MS-bmp", "image/x-ms-bmp"})
      if (target == Atom_(bmp)) return &m_bmp;
    return nullptr;
  }

  // Fills the requestor's property; false when the target cannot be given.
  bool Fill(::Window requestor, Atom property, Atom target) {
    if (target == Atom_("TARGETS")) {
      std::vector<Atom> targets = {Atom_("TARGETS"), Atom_("TIMESTAMP")};
      for (const char* name : {"image/png", "image/bmp", "image/x-bmp", "image/x-MS-bmp", "image/x-ms-bmp"})
        targets.push_back(Atom_(name));
      XChangeProperty(m_display, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(targets.data()), static_cast<int>(targets.size()));
      return true;
    }
    if (target == Atom_("TIMESTAMP")) {
      long time = static_cast<long>(m_time);
      XChangeProperty(m_display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&time), 1);
      return true;
    }
    const std::vector<std::uint8_t>* bytes = BytesOf(target);
    if (!bytes || bytes->empty()) return false;
    if (bytes->size() <= m_chunk) {
      XChangeProperty(m_display, requestor, property, target, 8, PropModeReplace, bytes->data(),
                      static_cast<int>(bytes->size()));
      return true;
    }
    // Too large for one request: the requestor deletes the property each time it has read a piece.
    if (m_transfers.size() >= kMaxTransfers) m_transfers.erase(m_transfers.begin());
    XSelectInput(m_display, requestor, PropertyChangeMask);
    long size = static_cast<long>(bytes->size());
    XChangeProperty(m_display, requestor, property, Atom_("INCR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    m_transfers.push_back(Transfer{requestor, property, target, bytes, 0});
    return true;
  }

  void Answer(const XSelectionRequestEvent& request) {
    // Old clients name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    const bool ours = m_owned && request.selection == Atom_("CLIPBOARD") &&
                      (request.time == CurrentTime || request.time >= m_time);
    const bool filled = ours && Fill(request.requestor, property, request.target);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = filled ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
  }

  bool Continue(const XPropertyEvent& deleted) {
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
      return t.requestor == deleted.window && t.property == deleted.atom;
    });
    if (it == m_transfers.end()) return false;
    const std::size_t left = it->bytes->size() - std::min(it->sent, it->bytes->size());
    const std::size_t piece = std::min(left, m_chunk);
    // The last piece is an empty one.
    XChangeProperty(m_display, it->requestor, it->property, it->type, 8, PropModeReplace, it->bytes->data() + it->sent,
                    static_cast<int>(piece));
    it->sent += piece;
    if (piece == 0) {
      XSelectInput(m_display, it->requestor, NoEventMask);
      m_transfers.erase(it);
    }
    return true;
  }

  ::Display* m_display;
  ::Window m_window = 0;
  std::pair<const char*, Atom> m_atoms[9] = {
      {"CLIPBOARD", None}, {"TARGETS", None},   {"TIMESTAMP", None},      {"INCR", None},
      {"image/png", None}, {"image/bmp", None}, {"image/x-bmp", None},    {"image/x-MS-bmp", None},
      {"image/x-ms-bmp", None}};
  std::size_t m_chunk = 0;
  std::vector<std::uint8_t> m_png;
  std::vector<std::uint8_t> m_bmp;
  std::vector<Transfer> m_transfers;
  bool m_owned = false;
  Time m_time = CurrentTime;
};

}  // namespace

bool OfferPicture(std::vector<std::uint8_t> png, std::vector<std::uint8_t> bmp) {
  bool taken = false;
  const bool onX = With([&](::Display* display) {
    static PictureOffer* offer = nullptr;
    if (!offer && png.empty()) {
      taken = true;
      return;
    }
    if (!offer) {
      offer = new PictureOffer(display);
      AddPart(offer);
    }
    taken = offer->Offer(std::move(png), std::move(bmp));
  });
  return !onX || taken;
}

}  // namespace orvex::win::desk
