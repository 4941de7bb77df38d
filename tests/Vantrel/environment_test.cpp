// The folders the chart library reads its installation files from (the indicator catalog and
// the Y-axis groups in I18N, sample prices in Data/Chart): those of the source tree's dist/.
#include <gtest/gtest.h>

#include "Memory/MemoryImpl.h"
#include "indicators/VantrelData.h"

namespace {

class ChartFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    CMemoryImpl::NewNameSpace("Directory", FALSE);
    CMemoryImpl::SetValue("Directory", "I18N", ORVEX_SOURCE_DIR "/dist/I18N");
    CMemoryImpl::SetValue("Directory", "Data", ORVEX_SOURCE_DIR "/dist/Data");
    CVantrelData::Exit();
  }
};

const auto* const kFolders = ::testing::AddGlobalTestEnvironment(new ChartFolders);

}  // namespace
