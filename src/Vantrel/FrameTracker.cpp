#include "FrameTracker.h"

#include "SubFrame.h"

CFrameTracker::CFrameTracker() { m_nObjType = SHOBJ_FRAMETRACKER; }

CFrameTracker::~CFrameTracker() = default;

void CFrameTracker::Attach(CSubFrame* frame) {
  m_pFrame = frame;
  Init(frame ? frame->GetChart() : nullptr, TRACK_DRAG | TRACK_CLIENTDC, 10);
}
