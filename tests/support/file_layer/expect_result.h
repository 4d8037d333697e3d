// A write's result checked against what a table row wants: written where
// the row gives no reason, else `otherwise` (failed, or written but not
// flushed) with that reason.
#pragma once

#include <gtest/gtest.h>

#include "records/file_layer/file_layer.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {

inline void expect_result(const WriteResult& result, const char* reason,
                          WriteOutcome otherwise = WriteOutcome::failed) {
  if (reason == nullptr) {
    EXPECT_EQ(result.outcome, WriteOutcome::written) << result.reason;
  } else {
    EXPECT_EQ(result.outcome, otherwise);
    EXPECT_EQ(result.reason, reason);
  }
}

}  // namespace noxel::testing
