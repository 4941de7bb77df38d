// The window system in one include: windows, messages, input, painting, clipboard and message
// boxes. Parts include this (or platform/mfc.h) rather than the single headers.
#pragma once

#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"
