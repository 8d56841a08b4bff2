#include "view/CTool.h"
#include "view/ToolIds.h"

#include <gtest/gtest.h>

namespace {

// Every listed id finds a tool object carrying it: a tool added to the list without its object
// (or an object built with another id) would leave the view's tool command without a tool.
TEST(ToolRegistry, EveryListedIdFindsItsToolAndNoOtherIdDoes)
{
    for (const std::int32_t id : kToolRegistrationOrder) {
        SCOPED_TRACE(id);
        const CTool* pTool = CTool::FindTool(id);
        ASSERT_NE(pTool, nullptr);
        EXPECT_EQ(pTool->GetId(), id);
    }
    for (const std::int32_t id : {-1, 10, ToolId::kLast + 1})
        EXPECT_EQ(CTool::FindTool(id), nullptr) << id;
}

} // namespace
