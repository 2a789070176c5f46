// The property suite's answers: unknown names, wrong kinds and bad indexes get the standard
// statuses and a strict report; variable dimensions grow by appending at their size.
#include <gtest/gtest.h>

#include "ofxProperty.h"
#include "PropertySet.h"
#include "Suites.h"

using namespace ofxhost;

namespace {

// The tests call one PropertySet through the C property suite, passing its address as the handle,
// and read some results back through its C++ accessors. The set reports to a Collect, which stores
// each line, so a test can check both the status a call returned and whether anything was
// reported. Googletest builds a new fixture for each test and SetUp declares the same four
// properties again, so a value written in one test cannot reach the other.
struct Collect : Reporter {
    void strictReport(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class PropertySetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry gives name, kind, dimension and default. Dimension 0 makes "list" variable
        // and initially empty, and the bar in "1|2" separates the defaults by index, so "fixed2"
        // holds 1.0 at index 0 and 2.0 at index 1.
        props.declare({{"fixed2", PropKind::Double, 2, "1|2"},
                       {"list", PropKind::String, 0, ""},
                       {"flag", PropKind::Int, 1, "7"},
                       {"ptr", PropKind::Pointer, 1, ""}});
    }
    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(&props); }
    const OfxPropertySuiteV1& suite = *static_cast<const OfxPropertySuiteV1*>(propertySuite());
    Collect reports;
    // Must stay below reports: members are destroyed in reverse order, so the reporter outlives
    // the set that was given its address.
    PropertySet props{"test set", &reports};
};

TEST_F(PropertySetTest, ErrorsGetTheirStatusAndAReport) {
    int i = 0;
    double d = 0;
    char* s = nullptr;
    struct Case {
        const char* what;
        OfxStatus got;
        OfxStatus want;
    };
    // The suite calls run here, in list order, while the array is being initialised; the loop
    // below only compares results. That order is why the first report must be the one about
    // "nope".
    const Case cases[] = {
        {"unknown name", suite.propGetInt(handle(), "nope", 0, &i), kOfxStatErrUnknown},
        {"int read of a double", suite.propGetInt(handle(), "fixed2", 0, &i), kOfxStatErrUnknown},
        {"string write to an int", suite.propSetString(handle(), "flag", 0, "x"), kOfxStatErrUnknown},
        {"index past a fixed dimension", suite.propGetDouble(handle(), "fixed2", 2, &d), kOfxStatErrBadIndex},
        {"write past a fixed dimension", suite.propSetDouble(handle(), "fixed2", 2, 1.0), kOfxStatErrBadIndex},
        {"negative index", suite.propGetDouble(handle(), "fixed2", -1, &d), kOfxStatErrBadIndex},
        {"read of an empty list", suite.propGetString(handle(), "list", 0, &s), kOfxStatErrBadIndex},
        {"gap in a list", suite.propSetString(handle(), "list", 1, "x"), kOfxStatErrBadIndex},
        {"too many values", suite.propGetDoubleN(handle(), "fixed2", 3, &d), kOfxStatErrBadIndex},
        {"no set", suite.propGetInt(nullptr, "flag", 0, &i), kOfxStatErrBadHandle},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Ten cases but nine lines: the call with a null handle reaches no set, so there is no
    // reporter to tell.
    EXPECT_EQ(reports.lines.size(), 9u);  // every error the set itself answers
    EXPECT_NE(reports.lines.front().find("\"nope\""), std::string::npos) << reports.lines.front();
}

TEST_F(PropertySetTest, ListsGrowByAppendingAndResetToTheirDefaults) {
    // Each write lands exactly at the current size: index 0 while the list is empty, then index 1
    // once it holds one value. Starting at index 1 would be the gap that the other test expects to
    // be refused.
    ASSERT_EQ(suite.propSetString(handle(), "list", 0, "a"), kOfxStatOK);
    ASSERT_EQ(suite.propSetString(handle(), "list", 1, "b"), kOfxStatOK);
    int n = 0;
    ASSERT_EQ(suite.propGetDimension(handle(), "list", &n), kOfxStatOK);
    EXPECT_EQ(n, 2);
    char* got[2] = {nullptr, nullptr};
    ASSERT_EQ(suite.propGetStringN(handle(), "list", 2, got), kOfxStatOK);
    EXPECT_STREQ(got[1], "b");
    ASSERT_EQ(suite.propSetDouble(handle(), "fixed2", 1, 5.0), kOfxStatOK);
    ASSERT_EQ(suite.propReset(handle(), "fixed2"), kOfxStatOK);
    ASSERT_EQ(suite.propReset(handle(), "list"), kOfxStatOK);
    // The reset undoes the 5.0 written at index 1, and "flag", which was never reset or written,
    // still has its own default.
    EXPECT_EQ(props.getDouble("fixed2", 1), 2.0);
    EXPECT_EQ(props.dimensionOf("list"), 0);
    EXPECT_EQ(props.getInt("flag"), 7);
    EXPECT_TRUE(reports.lines.empty());
}

}  // namespace
