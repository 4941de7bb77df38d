// Everything of the platform base library at once: strings, code pages, collections,
// geometry, files, paths, time, dynamic libraries, threads, processes and synchronisation,
// the session folder and the profile store.
#pragma once

#include "platform/archive.h"
#include "platform/codepage.h"
#include "platform/containers.h"
#include "platform/cstring.h"
#include "platform/dynlib.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/filefind.h"
#include "platform/geometry.h"
#include "platform/handle.h"
#include "platform/memfile.h"
#include "platform/oledatetime.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/session.h"
#include "platform/stdiofile.h"
#include "platform/sync.h"
#include "platform/syncobjects.h"
#include "platform/systime.h"
#include "platform/thread.h"
#include "platform/time.h"
#include "platform/types.h"
