/*
 * Drives the prepare, start and finish selectors on a bare record. Prepare and start must request
 * the whole image over all planes and clear the mask rectangle. Finish must give the parameter
 * handle back only through the host's handle procedures.
 */
#include "plugin/exchange/PluginSelectors.h"

#include <gtest/gtest.h>

#include "plughost/THostServices.h"
#include "plugin/host/PluginCodes.h"

TEST(PluginSelectorsTest, PrepareAndStartAskForTheWholeImage) {
  FilterRecord record{};
  record.imageSize = Point16{300, 200};
  record.planes = 4;
  record.maskRect = Rect16{1, 2, 3, 4};
  EXPECT_EQ(RunPrepare(record), kResultNoError);
  EXPECT_EQ(record.bufferSpace, 4194304);
  EXPECT_EQ(RunStart(record), kResultNoError);
  // The first member of imageSize becomes bottom and the second becomes right, so 300 and 200 land
  // there; four planes give the plane range 0 to 3.
  for (const Rect16& r : {record.inRect, record.outRect}) {
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_EQ(r.right, 200);
  }
  EXPECT_EQ(record.inLoPlane, 0);
  EXPECT_EQ(record.inHiPlane, 3);
  EXPECT_EQ(record.outLoPlane, 0);
  EXPECT_EQ(record.outHiPlane, 3);
  EXPECT_TRUE(IsEmptyRect16(record.maskRect) && record.maskRect.right == 0);
}

// The parameter block goes back through the host's handle procedures; without them it stays the
// host's (the module never allocated it, so freeing it as plain memory could hit anything).
TEST(PluginSelectorsTest, FinishDisposesParametersOnlyThroughTheHost) {
  THostServices services;
  FilterRecord record{};
  record.handleProcs = services.Handles();
  record.parameters = services.NewHandle(16);
  EXPECT_EQ(RunFinish(record), kResultNoError);
  EXPECT_EQ(record.parameters, nullptr);
  EXPECT_EQ(services.GetCounts().handlesDisposed, 1);
  EXPECT_EQ(services.LiveHandles(), 0);

  // The handle is already null, so a second finish must not count another disposal.
  EXPECT_EQ(RunFinish(record), kResultNoError);  // nothing to dispose
  EXPECT_EQ(services.GetCounts().handlesDisposed, 1);

  static char hostBlock[] = "host-owned";
  // With handleProcs null, finish must leave this block in the record untouched and report no bad
  // disposal.
  record.handleProcs = nullptr;
  record.parameters = reinterpret_cast<Handle>(hostBlock);
  EXPECT_EQ(RunFinish(record), kResultNoError);
  EXPECT_EQ(record.parameters, reinterpret_cast<Handle>(hostBlock));
  EXPECT_EQ(services.GetCounts().badDisposals, 0);
}
