/*
 * Feeds checkParGen with settings that start as dialogDefaults(), which pass, and are then altered
 * by one table row. The first test compares the message number and suffix of the returned fault,
 * the second the entry and octet it points to. Each row works on a fresh copy, so rows do not
 * depend on each other or on their order.
 */
#include "comm/ParGenCheck.h"
#include "comm/ParGenSettings.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// An empty fault means the changed settings must pass; what is printed when the row fails.
struct Case {
    const char *what;
    std::function<void(ParGenSettings &)> change;
    std::optional<ParGenFault> fault;
};

// Sets only the two members that messageOf compares; entry and octet keep their initial values and
// play no part in the first test.
ParGenFault fault(int message, const QString &suffix = {}) {
    return ParGenFault{message, suffix};
}

// Octet messages run on from 445 in the order address, mask, gateway, four to a group: SM[2] is
// 445 + 4 + 2 = 451. The last row breaks more than one rule, since the creation values hold port
// 34964 and 500 input bytes, and still expects 457 because the port is checked before the byte
// counts.
const Case kCases[] = {
    {"defaults", [](ParGenSettings &) {}, std::nullopt},
    {"bounds 0 and 255",
     [](ParGenSettings &s) {
         // Both ends of the range are valid.
         s.IP = {"0", "255", "0", "255"};
     },
     std::nullopt},
    {"leading blank, sign, hex",
     [](ParGenSettings &s) {
         s.IP = {" 12", "+12", "$FF", "0xff"};
     },
     std::nullopt},
    {"octet 256", [](ParGenSettings &s) { s.IP[0] = "256"; }, fault(445)},
    {"negative octet", [](ParGenSettings &s) { s.IP[1] = "-1"; }, fault(446)},
    {"empty octet", [](ParGenSettings &s) { s.IP[2] = ""; }, fault(447)},
    {"fraction", [](ParGenSettings &s) { s.IP[3] = "1.5"; }, fault(448)},
    {"trailing blank", [](ParGenSettings &s) { s.SM[0] = "255 "; }, fault(449)},
    {"hex above FF", [](ParGenSettings &s) { s.SM[1] = "$100"; }, fault(450)},
    {"letters", [](ParGenSettings &s) { s.SM[2] = "abc"; }, fault(451)},
    {"mask 4", [](ParGenSettings &s) { s.SM[3] = "-0x1"; }, fault(452)},
    {"first failing rule wins",
     [](ParGenSettings &s) {
         // The mask is changed first but the address is checked first, so 448 is expected and not
         // 452.
         s.SM[3] = "x";
         s.IP[3] = "x";
     },
     fault(448)},
    {"gateway unused: anything goes",
     [](ParGenSettings &s) {
         // EN_GAT is off in the defaults, so none of these four texts is looked at.
         s.GAT = {"", "abc", "999", "-"};
     },
     std::nullopt},
    {"gateway used, empty first",
     [](ParGenSettings &s) {
         s.EN_GAT = true;
         s.GAT[0] = "";
     },
     fault(453)},
    {"gateway used, 2",
     [](ParGenSettings &s) {
         s.EN_GAT = true;
         s.GAT[1] = "256";
     },
     fault(454)},
    {"gateway used, 3",
     [](ParGenSettings &s) {
         s.EN_GAT = true;
         s.GAT[2] = "-1";
     },
     fault(455)},
    {"gateway used, 4",
     [](ParGenSettings &s) {
         s.EN_GAT = true;
         s.GAT[3] = "1 ";
     },
     fault(456)},
    {"gateway used and valid", [](ParGenSettings &s) { s.EN_GAT = true; }, std::nullopt},
    {"creation port", [](ParGenSettings &s) { s.PORT = "34964"; }, fault(457)},
    {"port as hex", [](ParGenSettings &s) { s.PORT = "$AF12"; }, std::nullopt},
    {"input 455",
     [](ParGenSettings &s) {
         // Covers the upper limit of one count and the lower limit of the other in one row.
         s.NB_Input = "455";
         s.NB_Output = "0";
     },
     std::nullopt},
    {"input 456", [](ParGenSettings &s) { s.NB_Input = "456"; }, fault(458, "455")},
    {"output 456", [](ParGenSettings &s) { s.NB_Output = "456"; }, fault(459, "455")},
    {"output empty", [](ParGenSettings &s) { s.NB_Output = ""; }, fault(459, "455")},
    {"node 63", [](ParGenSettings &s) { s.ID_DEV = "63"; }, std::nullopt},
    {"node 64", [](ParGenSettings &s) { s.ID_DEV = "64"; }, fault(469)},
    {"node -1", [](ParGenSettings &s) { s.ID_DEV = "-1"; }, fault(469)},
    {"no baud rate is no fault", [](ParGenSettings &s) { s.BAUDRATE = -1; }, std::nullopt},
    {"creation values", [](ParGenSettings &s) { s = ParGenSettings::creationValues(); }, fault(457)},
};

// The message and its suffix; which entry it names is the next test's matter.
std::optional<std::pair<int, QString>> messageOf(const std::optional<ParGenFault> &f) {
    // An empty optional stays empty, so an expected pass equals only an actual pass.
    return f ? std::optional(std::pair(f->message, f->suffix)) : std::nullopt;
}

TEST(ParGenCheck, RulesInOrder) {
    for (const Case &c : kCases) {
        ParGenSettings s = ParGenSettings::dialogDefaults();
        c.change(s);
        EXPECT_EQ(messageOf(checkParGen(s)), messageOf(c.fault)) << c.what;
    }
}

// Each fault names the entry its rule checks, for the dialog to focus.
TEST(ParGenCheck, EachFaultNamesItsEntry) {
    using E = ParGenEntry;
    // The octet counts from 0, and entries without octets report 0.
    const struct {
        std::function<void(ParGenSettings &)> change;
        E entry;
        int octet;
    } cases[] = {
        {[](ParGenSettings &s) { s.IP[2] = "x"; }, E::Address, 2},
        {[](ParGenSettings &s) { s.SM[0] = "x"; }, E::Mask, 0},
        {[](ParGenSettings &s) {
             s.EN_GAT = true;
             s.GAT[3] = "x";
         },
         E::Gateway, 3},
        {[](ParGenSettings &s) { s.PORT = "1"; }, E::Port, 0},
        {[](ParGenSettings &s) { s.NB_Input = "x"; }, E::InputBytes, 0},
        {[](ParGenSettings &s) { s.NB_Output = "x"; }, E::OutputBytes, 0},
        {[](ParGenSettings &s) { s.ID_DEV = "x"; }, E::NodeAddress, 0},
    };
    for (const auto &c : cases) {
        ParGenSettings s = ParGenSettings::dialogDefaults();
        c.change(s);
        const std::optional<ParGenFault> f = checkParGen(s);
        // Stops here when no fault came back, since the lines below dereference it.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->entry, c.entry) << f->message;
        EXPECT_EQ(f->octet, c.octet) << f->message;
    }
}

} // namespace
