// Sound: PlaySound plays a wave file on the display's audio device, by default while the caller
// goes on (SND_ASYNC); SND_NOSTOP leaves a sound that is playing alone and plays nothing.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_NOSTOP 0x0010
#define SND_FILENAME 0x00020000

// FALSE when nothing plays: no audio device, a file that is no wave file, or (SND_NOSTOP) a
// sound still playing; orvex::SoundError says which.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);

namespace orvex {
// Why the calling thread's last PlaySound played nothing; empty when it played.
CString SoundError();
// Waits at most `ms` for the sound playing to end; true when none plays.
bool WaitForSoundEnd(int ms);
}  // namespace orvex
