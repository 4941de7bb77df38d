// The gallery's further pages: each group of controls adds a dialog of its own, chosen with
// `--page <name>`; with `--capture out.png` the page saves its picture (with a drawn title bar)
// instead of running.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

struct GalleryPage {
  std::string name;
  // Shows the page; with `capture` set, saves its picture there instead. The exit code.
  int (*run)(const char* capture);
};

std::vector<GalleryPage>& GalleryPages();

// Adds a page when the program starts: `static const GalleryPageAdder adder{"name", Run};`
struct GalleryPageAdder {
  GalleryPageAdder(const char* name, int (*run)(const char* capture)) { GalleryPages().push_back({name, run}); }
};

// The picture of a window as the gallery saves it, with a title bar drawn on top.
std::unique_ptr<CSurface> GalleryPicture(HWND hwnd);
