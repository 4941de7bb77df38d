// The window system in one include: windows, messages, input, painting, clipboard, message
// boxes and windows of other processes. Parts include this (or platform/mfc.h) rather than the single headers.
#pragma once

#include "platform/clipboard.h"
#include "platform/crossprocess.h"
#include "platform/icon.h"
#include "platform/input.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"
