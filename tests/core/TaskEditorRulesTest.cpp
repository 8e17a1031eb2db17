#include "TaskEditorRules.h"

#include "DateTime.h"
#include "TaskEntry.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace core {

void PrintTo(const EditorTexts& t, std::ostream* os) {
    std::string detail = t.detail;
    for (char& c : detail)
        if (c == kKeyboardSeparator)
            c = '|';
    *os << "{" << t.name << " / " << t.schedule << " / " << t.runDay << " / " << t.runTime << " / "
        << t.type << " / " << detail << "}";
}

void PrintTo(const EditorFailure& f, std::ostream* os) {
    *os << "{\"" << f.message << "\" page " << static_cast<int>(f.page) << " focus "
        << static_cast<int>(f.focus) << "}";
}

void PrintTo(const EditorValues& v, std::ostream* os) {
    *os << "{task '" << v.txtTask << "' type " << static_cast<int>(v.type) << " cmd '"
        << v.txtCmdLine << "' msg '" << v.txtMsg << "' window '" << v.txtWindow << "' keys '"
        << v.txtKeys << "' time '" << v.txtHH << "' '" << v.txtMM << "' " << v.cboAmPm
        << " schedule " << static_cast<int>(v.schedule) << " lists " << v.cboWeekday << ","
        << v.cboDayInMonth << "," << v.cboDayInMonth2 << "," << v.cboMonth << " days ";
    for (bool b : v.chkWeekday)
        *os << (b ? '1' : '0');
    *os << " " << v.chkDay1 << v.chkDay15 << v.chkLastDay << "}";
}

} // namespace core

namespace {

using core::EditorControl;
using core::EditorFailure;
using core::EditorPage;
using core::EditorTexts;
using core::EditorValues;
using core::ScheduleOption;
using core::TypeOption;
using testing_support::FakeClock;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
const std::string kSep(1, core::kKeyboardSeparator);

// --- numbers ---------------------------------------------------------------------------------

struct NumberCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeNumberValueTest : public testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberValueTest, ReadsTheTextRoundingHalvesToEven) {
    EXPECT_EQ(core::WholeNumberValue(GetParam().text), GetParam().value);
    EXPECT_EQ(core::IsNumeric(GetParam().text), GetParam().value.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumberValueTest,
    testing::Values(
        NumberCase{"Digits", "12", 12}, NumberCase{"LeadingZero", "07", 7},
        NumberCase{"DoubleZero", "00", 0}, NumberCase{"Negative", "-1", -1},
        NumberCase{"PlusSign", "+3", 3}, NumberCase{"MinusZero", "-0", 0},
        NumberCase{"BlanksAround", "  7 ", 7}, NumberCase{"BlankBefore", " 9", 9},
        NumberCase{"HalfToEvenDown", "2.5", 2}, NumberCase{"HalfToEvenUp", "1.5", 2},
        NumberCase{"HalfOfZero", "0.5", 0}, NumberCase{"NegativeHalf", "-2.5", -2},
        NumberCase{"NegativeHalfUp", "-3.5", -4}, NumberCase{"AboveHalf", "2.51", 3},
        NumberCase{"HalfWithTrailingZeros", "2.500", 2}, NumberCase{"BelowHalf", "2.4999", 2},
        NumberCase{"TrailingSeparator", "12.", 12}, NumberCase{"LeadingSeparator", ".6", 1},
        NumberCase{"Beyond16Bits", "65536", 65536},
        NumberCase{"SaturatesAbove", "99999999999999999999", kMax},
        NumberCase{"SaturatesBelow", "-99999999999999999999", -kMax},
        NumberCase{"Empty", "", std::nullopt}, NumberCase{"OnlyBlanks", "   ", std::nullopt},
        NumberCase{"OnlySign", "-", std::nullopt}, NumberCase{"OnlySeparator", ".", std::nullopt},
        NumberCase{"BlankInside", "1 2", std::nullopt},
        NumberCase{"BlankAfterSign", "- 1", std::nullopt},
        NumberCase{"CommaIsNoSeparator", "1,5", std::nullopt},
        NumberCase{"TwoSeparators", "1.2.3", std::nullopt},
        NumberCase{"Exponent", "1e3", std::nullopt}, NumberCase{"TwoSigns", "--1", std::nullopt},
        NumberCase{"TabIsNoBlank", "\t1", std::nullopt}, NumberCase{"Letters", "ab", std::nullopt},
        NumberCase{"TrailingLetters", "12AM", std::nullopt}));

TEST(DayOrdinal, WritesTheNumberWithItsEnglishSuffix) {
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"},
        {23, "23rd"}, {24, "24th"}, {29, "29th"}, {30, "30th"}, {31, "31st"},
    };
    for (const auto& [day, text] : cases)
        EXPECT_EQ(core::DayOrdinal(day), text) << day;
}

// --- checking and encoding -------------------------------------------------------------------

// A complete, valid Program task: what the user sees after typing a name and a command line
// into a freshly created dialog.
EditorValues ValidProgram() {
    EditorValues v;
    v.txtTask = "Backup";
    v.txtCmdLine = "tar -czf /tmp/b.tgz /home";
    return v;
}

EditorTexts ValidTexts() {
    return {"Backup", "Yearly", "January 1", "12:00PM", "Program", "tar -czf /tmp/b.tgz /home"};
}

struct EncodeCase {
    const char* name;
    std::function<void(EditorValues&)> edit;
    std::variant<EditorFailure, EditorTexts> expected;
    int year = 2027;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

EditorTexts With(std::function<void(EditorTexts&)> edit) {
    EditorTexts t = ValidTexts();
    edit(t);
    return t;
}

EditorFailure Hour() {
    return {"Invalid hour setting.", EditorPage::TaskSchedule, EditorControl::txtHH};
}
EditorFailure Minute() {
    return {"Invalid minute setting.", EditorPage::TaskSchedule, EditorControl::txtMM};
}
EditorFailure YearlyDate() {
    return {"Invalid date setting.", EditorPage::TaskSchedule, EditorControl::cboDayInMonth2};
}
EditorFailure Name() {
    return {"Please enter a name for this task.", EditorPage::TaskDetails, EditorControl::txtTask};
}

class CheckAndEncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(CheckAndEncodeTest, ChecksInOrderAndComposesTheTextsAsTheControlsHoldThem) {
    EditorValues values = ValidProgram();
    GetParam().edit(values);
    const FakeClock clock(core::MakeMoment(GetParam().year, 6, 15, 10, 30));
    EXPECT_EQ(core::CheckAndEncode(values, clock), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunTime, CheckAndEncodeTest,
    testing::Values(
        EncodeCase{"DialogDefaults", [](EditorValues&) {}, ValidTexts()},
        EncodeCase{"TwelveAM", [](EditorValues& v) { v.cboAmPm = 0; },
                   With([](EditorTexts& t) { t.runTime = "12:00AM"; })},
        EncodeCase{"ZeroPM", [](EditorValues& v) { v.txtHH = "0"; },
                   With([](EditorTexts& t) { t.runTime = "0:00PM"; })},
        EncodeCase{"HourWithLeadingZeroKept", [](EditorValues& v) { v.txtHH = "07"; },
                   With([](EditorTexts& t) { t.runTime = "07:00PM"; })},
        EncodeCase{"MinuteNotPadded", [](EditorValues& v) { v.txtMM = "5"; },
                   With([](EditorTexts& t) { t.runTime = "12:5PM"; })},
        EncodeCase{"MinuteFiftyNine",
                   [](EditorValues& v) {
                       v.txtHH = "9";
                       v.txtMM = "59";
                       v.cboAmPm = 0;
                   },
                   With([](EditorTexts& t) { t.runTime = "9:59AM"; })},
        EncodeCase{"BlanksNotTrimmed", [](EditorValues& v) { v.txtHH = " 7"; },
                   With([](EditorTexts& t) { t.runTime = " 7:00PM"; })},
        EncodeCase{"HalfHourRoundsToEvenTwelve", [](EditorValues& v) { v.txtHH = "12.5"; },
                   With([](EditorTexts& t) { t.runTime = "12.5:00PM"; })},
        EncodeCase{"Hour13", [](EditorValues& v) { v.txtHH = "13"; }, Hour()},
        EncodeCase{"HourRoundingTo13", [](EditorValues& v) { v.txtHH = "12.6"; }, Hour()},
        EncodeCase{"HourMinusOne", [](EditorValues& v) { v.txtHH = "-1"; }, Hour()},
        EncodeCase{"HourEmpty", [](EditorValues& v) { v.txtHH = ""; }, Hour()},
        EncodeCase{"HourLetters", [](EditorValues& v) { v.txtHH = "ab"; }, Hour()},
        EncodeCase{"HourBeyond16Bits", [](EditorValues& v) { v.txtHH = "65536"; }, Hour()},
        EncodeCase{"HourBeyond32Bits", [](EditorValues& v) { v.txtHH = "4294967308"; }, Hour()},
        EncodeCase{"HourBadEvenWithEmptyName",
                   [](EditorValues& v) {
                       v.txtHH = "13";
                       v.txtTask = "";
                   },
                   Hour()},
        EncodeCase{"HourBeforeMinute",
                   [](EditorValues& v) {
                       v.txtHH = "";
                       v.txtMM = "";
                   },
                   Hour()},
        EncodeCase{"Minute60", [](EditorValues& v) { v.txtMM = "60"; }, Minute()},
        EncodeCase{"MinuteEmpty", [](EditorValues& v) { v.txtMM = ""; }, Minute()},
        EncodeCase{"MinuteNegative", [](EditorValues& v) { v.txtMM = "-1"; }, Minute()},
        EncodeCase{"MinuteBeyond16Bits", [](EditorValues& v) { v.txtMM = "70000"; }, Minute()},
        EncodeCase{"MinuteBadEvenWithEmptyName",
                   [](EditorValues& v) {
                       v.txtMM = "x";
                       v.txtTask = "";
                   },
                   Minute()}));

INSTANTIATE_TEST_SUITE_P(
    Schedule, CheckAndEncodeTest,
    testing::Values(
        EncodeCase{"Every15Minutes",
                   [](EditorValues& v) { v.schedule = ScheduleOption::Every15Minutes; },
                   With([](EditorTexts& t) {
                       t.schedule = "Every 15 Minutes";
                       t.runDay = "";
                   })},
        EncodeCase{"Hourly", [](EditorValues& v) { v.schedule = ScheduleOption::Hourly; },
                   With([](EditorTexts& t) {
                       t.schedule = "Hourly";
                       t.runDay = "";
                   })},
        EncodeCase{"DailyStillNeedsAValidHour",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::Daily;
                       v.txtHH = "13";
                   },
                   Hour()},
        EncodeCase{"Daily", [](EditorValues& v) { v.schedule = ScheduleOption::Daily; },
                   With([](EditorTexts& t) {
                       t.schedule = "Daily";
                       t.runDay = "";
                   })},
        EncodeCase{"Weekly",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::Weekly;
                       v.cboWeekday = 2;
                   },
                   With([](EditorTexts& t) {
                       t.schedule = "Weekly";
                       t.runDay = "Wednesday";
                   })},
        EncodeCase{"MonthlyKeepsTheSuffix",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::Monthly;
                       v.cboDayInMonth = 20;
                   },
                   With([](EditorTexts& t) {
                       t.schedule = "Monthly";
                       t.runDay = "21st";
                   })},
        EncodeCase{"MonthlyWithoutADayIsRejected",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::Monthly;
                       v.cboDayInMonth = -1;
                   },
                   EditorFailure{"Invalid date setting.", EditorPage::TaskSchedule,
                                 EditorControl::cboDayInMonth}},
        EncodeCase{"YearlyJanuary21", [](EditorValues& v) { v.cboDayInMonth2 = 20; },
                   With([](EditorTexts& t) { t.runDay = "January 21"; })},
        EncodeCase{"YearlyDecember31",
                   [](EditorValues& v) {
                       v.cboMonth = 11;
                       v.cboDayInMonth2 = 30;
                   },
                   With([](EditorTexts& t) { t.runDay = "December 31"; })},
        EncodeCase{"YearlyFebruary29InALeapYear",
                   [](EditorValues& v) {
                       v.cboMonth = 1;
                       v.cboDayInMonth2 = 28;
                   },
                   With([](EditorTexts& t) { t.runDay = "February 29"; }), 2028},
        EncodeCase{"YearlyFebruary29InACommonYear",
                   [](EditorValues& v) {
                       v.cboMonth = 1;
                       v.cboDayInMonth2 = 28;
                   },
                   YearlyDate(), 2027},
        EncodeCase{"YearlyFebruary29In2100",
                   [](EditorValues& v) {
                       v.cboMonth = 1;
                       v.cboDayInMonth2 = 28;
                   },
                   YearlyDate(), 2100},
        EncodeCase{"YearlyFebruary29In2000",
                   [](EditorValues& v) {
                       v.cboMonth = 1;
                       v.cboDayInMonth2 = 28;
                   },
                   With([](EditorTexts& t) { t.runDay = "February 29"; }), 2000},
        EncodeCase{"YearlyApril31InALeapYear",
                   [](EditorValues& v) {
                       v.cboMonth = 3;
                       v.cboDayInMonth2 = 30;
                   },
                   YearlyDate(), 2028},
        EncodeCase{"YearlyApril30",
                   [](EditorValues& v) {
                       v.cboMonth = 3;
                       v.cboDayInMonth2 = 29;
                   },
                   With([](EditorTexts& t) { t.runDay = "April 30"; })},
        EncodeCase{"YearlyWithoutADay", [](EditorValues& v) { v.cboDayInMonth2 = -1; },
                   YearlyDate()},
        EncodeCase{"YearlyWithoutAMonth", [](EditorValues& v) { v.cboMonth = -1; }, YearlyDate()},
        EncodeCase{"YearlyDateBeforeName",
                   [](EditorValues& v) {
                       v.cboMonth = 3;
                       v.cboDayInMonth2 = 30;
                       v.txtTask = "";
                   },
                   YearlyDate()},
        EncodeCase{"EveryWeekInWeekdayOrder",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryWeek;
                       v.chkWeekday = {false, true, false, false, false, false, true};
                   },
                   With([](EditorTexts& t) {
                       t.schedule = "Every week";
                       t.runDay = "Tuesday,Sunday";
                   })},
        EncodeCase{"EveryWeekAllDays",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryWeek;
                       v.chkWeekday.fill(true);
                   },
                   With([](EditorTexts& t) {
                       t.schedule = "Every week";
                       t.runDay = "Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday";
                   })},
        EncodeCase{"EveryWeekNoDayBeforeName",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryWeek;
                       v.txtTask = "";
                       v.chkDay1 = true;
                   },
                   EditorFailure{"Please at least select one weekday for every week.",
                                 EditorPage::TaskSchedule, EditorControl::optEveryWeek}},
        EncodeCase{"EveryMonthFirstAndLast",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryMonth;
                       v.chkDay1 = true;
                       v.chkLastDay = true;
                   },
                   With([](EditorTexts& t) {
                       t.schedule = "Every month";
                       t.runDay = "1st,Last day";
                   })},
        EncodeCase{"EveryMonthAllThree",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryMonth;
                       v.chkDay1 = v.chkDay15 = v.chkLastDay = true;
                   },
                   With([](EditorTexts& t) {
                       t.schedule = "Every month";
                       t.runDay = "1st,15th,Last day";
                   })},
        EncodeCase{"EveryMonthNoDayBeforeName",
                   [](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryMonth;
                       v.txtTask = "";
                       v.chkWeekday[0] = true;
                   },
                   EditorFailure{"Please at least select one day for every month.",
                                 EditorPage::TaskSchedule, EditorControl::optEveryMonth}}));

INSTANTIATE_TEST_SUITE_P(
    NameAndType, CheckAndEncodeTest,
    testing::Values(EncodeCase{"NameEmpty", [](EditorValues& v) { v.txtTask = ""; }, Name()},
                    EncodeCase{"NameOfBlanksAccepted", [](EditorValues& v) { v.txtTask = "   "; },
                               With([](EditorTexts& t) { t.name = "   "; })},
                    EncodeCase{"NameBeforeCommandLine",
                               [](EditorValues& v) {
                                   v.txtTask = "";
                                   v.txtCmdLine = "";
                               },
                               Name()},
                    EncodeCase{"CommandLineEmpty", [](EditorValues& v) { v.txtCmdLine = ""; },
                               EditorFailure{"Please enter a command line for this task.",
                                             EditorPage::TaskDetails, EditorControl::txtCmdLine}},
                    EncodeCase{"CommandLineStoredUntrimmed",
                               [](EditorValues& v) { v.txtCmdLine = " ls  -l "; },
                               With([](EditorTexts& t) { t.detail = " ls  -l "; })},
                    EncodeCase{"MessageEmpty",
                               [](EditorValues& v) { v.type = TypeOption::Message; },
                               EditorFailure{"Please enter a message.", EditorPage::TaskDetails,
                                             EditorControl::txtMsg}},
                    EncodeCase{"MessageIgnoresTheCommandLine",
                               [](EditorValues& v) {
                                   v.type = TypeOption::Message;
                                   v.txtMsg = "Time for tea";
                               },
                               With([](EditorTexts& t) {
                                   t.type = "Message";
                                   t.detail = "Time for tea";
                               })},
                    EncodeCase{"MessageWithEmptyCommandLine",
                               [](EditorValues& v) {
                                   v.type = TypeOption::Message;
                                   v.txtMsg = "x";
                                   v.txtCmdLine = "";
                               },
                               With([](EditorTexts& t) {
                                   t.type = "Message";
                                   t.detail = "x";
                               })},
                    EncodeCase{"KeyboardBothEmptyReportsTheKeys",
                               [](EditorValues& v) {
                                   v.type = TypeOption::Keyboard;
                                   v.txtWindow = "";
                               },
                               EditorFailure{"Please record a key sequence to send.",
                                             EditorPage::TaskDetails, EditorControl::cmdRecord}},
                    EncodeCase{"KeyboardWindowEmpty",
                               [](EditorValues& v) {
                                   v.type = TypeOption::Keyboard;
                                   v.txtWindow = "";
                                   v.txtKeys = "^s";
                               },
                               EditorFailure{"Please specify a window to send the keys to.",
                                             EditorPage::TaskDetails, EditorControl::txtWindow}},
                    EncodeCase{"KeyboardActiveWindow",
                               [](EditorValues& v) {
                                   v.type = TypeOption::Keyboard;
                                   v.txtKeys = "^s";
                               },
                               With([](EditorTexts& t) {
                                   t.type = "Keyboard";
                                   t.detail = "Active Window" + kSep + "^s";
                               })},
                    EncodeCase{"KeyboardNamedWindow",
                               [](EditorValues& v) {
                                   v.type = TypeOption::Keyboard;
                                   v.txtWindow = "Untitled - Notepad";
                                   v.txtKeys = "abc~";
                                   v.txtCmdLine = "";
                               },
                               With([](EditorTexts& t) {
                                   t.type = "Keyboard";
                                   t.detail = "Untitled - Notepad" + kSep + "abc~";
                               })}));

// --- decoding --------------------------------------------------------------------------------

// What an earlier use of the dialog left in it: every value differs from the defaults.
EditorValues EarlierUse() {
    EditorValues v;
    v.txtTask = "old name";
    v.type = TypeOption::Message;
    v.txtCmdLine = "old command";
    v.txtMsg = "old message";
    v.txtWindow = "Old Window";
    v.txtKeys = "old keys";
    v.txtHH = "3";
    v.txtMM = "45";
    v.cboAmPm = 0;
    v.schedule = ScheduleOption::Daily;
    v.cboWeekday = 3;
    v.cboDayInMonth = 9;
    v.cboDayInMonth2 = 4;
    v.cboMonth = 5;
    v.chkWeekday = {false, false, true, false, false, false, false};
    v.chkDay15 = true;
    return v;
}

// EarlierUse as NewTask leaves it, loaded with a Program entry.
EditorValues Loaded(std::function<void(EditorValues&)> edit) {
    EditorValues v = EarlierUse();
    core::ClearForNewTask(v);
    v.txtTask = "Task";
    v.type = TypeOption::Program;
    v.txtCmdLine = "run";
    edit(v);
    return v;
}

EditorTexts Entry(std::string schedule, std::string runDay, std::string runTime,
                  std::string type = "Program", std::string detail = "run") {
    return {"Task",          std::move(schedule), std::move(runDay), std::move(runTime),
            std::move(type), std::move(detail)};
}

struct DecodeCase {
    const char* name;
    EditorTexts entry;
    EditorValues expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeEntryTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeEntryTest, SetsOnlyTheControlsOfTheEntrysOwnKind) {
    EditorValues values = EarlierUse();
    core::DecodeEntry(GetParam().entry, values);
    EXPECT_EQ(values, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunTime, DecodeEntryTest,
    testing::Values(
        DecodeCase{"TwelveOhFivePM", Entry("Hourly", "", "12:05PM"), Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Hourly;
                       v.txtHH = "12";
                       v.txtMM = "05";
                       v.cboAmPm = 1;
                   })},
        DecodeCase{"SevenFiveAM", Entry("Hourly", "", "7:5AM"), Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Hourly;
                       v.txtHH = "7";
                       v.txtMM = "5";
                       v.cboAmPm = 0;
                   })},
        DecodeCase{"AnythingButAMIsPM", Entry("Hourly", "", "9:30pm"), Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Hourly;
                       v.txtHH = "9";
                       v.txtMM = "30";
                       v.cboAmPm = 1;
                   })},
        DecodeCase{"NonNumericPartsKeepTheirBoxes", Entry("Hourly", "", "ab:cdAM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Hourly;
                       v.cboAmPm = 0;
                   })},
        DecodeCase{"NoMinuteKeepsTheMinuteBox", Entry("Hourly", "", "11:PM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Hourly;
                       v.txtHH = "11";
                       v.cboAmPm = 1;
                   })},
        DecodeCase{"LongHourIsCopiedForTheCheckToReject", Entry("Hourly", "", "99999:00AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Hourly;
                       v.txtHH = "99999";
                       v.txtMM = "00";
                       v.cboAmPm = 0;
                   })},
        DecodeCase{"DamagedWithoutColon", Entry("Hourly", "", "1230PM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Hourly; })},
        DecodeCase{"DamagedOneCharacterAfterColon", Entry("Hourly", "", "12:5"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Hourly; })},
        DecodeCase{"DamagedNothingAfterColon", Entry("Hourly", "", "12:"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Hourly; })},
        DecodeCase{"DamagedEmpty", Entry("Hourly", "", ""),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Hourly; })}));

INSTANTIATE_TEST_SUITE_P(
    Type, DecodeEntryTest,
    testing::Values(
        DecodeCase{"Program", Entry("Daily", "", "3:45AM", "Program", "/bin/ls -l"),
                   Loaded([](EditorValues& v) { v.txtCmdLine = "/bin/ls -l"; })},
        DecodeCase{"Message", Entry("Daily", "", "3:45AM", "Message", "Time for tea"),
                   Loaded([](EditorValues& v) {
                       v.type = TypeOption::Message;
                       v.txtCmdLine = "";
                       v.txtMsg = "Time for tea";
                   })},
        DecodeCase{"Keyboard", Entry("Daily", "", "3:45AM", "Keyboard", "Notepad" + kSep + "abc"),
                   Loaded([](EditorValues& v) {
                       v.type = TypeOption::Keyboard;
                       v.txtCmdLine = "";
                       v.txtWindow = "Notepad";
                       v.txtKeys = "abc";
                   })},
        DecodeCase{"KeyboardSplitsAtTheFirstSeparator",
                   Entry("Daily", "", "3:45AM", "Keyboard", "A" + kSep + "b" + kSep + "c"),
                   Loaded([](EditorValues& v) {
                       v.type = TypeOption::Keyboard;
                       v.txtCmdLine = "";
                       v.txtWindow = "A";
                       v.txtKeys = "b" + kSep + "c";
                   })},
        DecodeCase{"KeyboardEmptyTitle", Entry("Daily", "", "3:45AM", "Keyboard", kSep + "x"),
                   Loaded([](EditorValues& v) {
                       v.type = TypeOption::Keyboard;
                       v.txtCmdLine = "";
                       v.txtWindow = "";
                       v.txtKeys = "x";
                   })},
        DecodeCase{"DamagedKeyboardWithoutSeparator",
                   Entry("Daily", "", "3:45AM", "Keyboard", "Notepad"), Loaded([](EditorValues& v) {
                       v.type = TypeOption::Keyboard;
                       v.txtCmdLine = "";
                   })},
        DecodeCase{"UnknownTypeLoadsAsKeyboard",
                   Entry("Daily", "", "3:45AM", "Batch", "Win" + kSep + "k"),
                   Loaded([](EditorValues& v) {
                       v.type = TypeOption::Keyboard;
                       v.txtCmdLine = "";
                       v.txtWindow = "Win";
                       v.txtKeys = "k";
                   })}));

INSTANTIATE_TEST_SUITE_P(
    Schedule, DecodeEntryTest,
    testing::Values(
        DecodeCase{"Every15Minutes", Entry("Every 15 Minutes", "", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Every15Minutes; })},
        DecodeCase{"WeeklyLeavesDaysAndLists", Entry("Weekly", "Friday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Weekly;
                       v.cboWeekday = 4;
                   })},
        DecodeCase{"WeeklyUnknownNameIsMonday", Entry("Weekly", "friday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Weekly;
                       v.cboWeekday = 0;
                   })},
        DecodeCase{"Monthly21st", Entry("Monthly", "21st", "3:45AM"), Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Monthly;
                       v.cboDayInMonth = 20;
                   })},
        DecodeCase{"DamagedMonthlyTooShort", Entry("Monthly", "1", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Monthly; })},
        DecodeCase{"DamagedMonthlyDay32", Entry("Monthly", "32nd", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Monthly; })},
        DecodeCase{"DamagedMonthlyDay0", Entry("Monthly", "0th", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Monthly; })},
        DecodeCase{"DamagedMonthlyNotANumber", Entry("Monthly", "Last", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Monthly; })},
        DecodeCase{"YearlyJanuary21", Entry("Yearly", "January 21", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Yearly;
                       v.cboMonth = 0;
                       v.cboDayInMonth2 = 20;
                   })},
        DecodeCase{"YearlyUnknownMonthIsDecember", Entry("Yearly", "Smarch 3", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Yearly;
                       v.cboMonth = 11;
                       v.cboDayInMonth2 = 2;
                   })},
        DecodeCase{"DamagedYearlyDay40KeepsTheDay", Entry("Yearly", "May 40", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::Yearly;
                       v.cboMonth = 4;
                   })},
        DecodeCase{"DamagedYearlyWithoutBlank", Entry("Yearly", "January", "3:45AM"),
                   Loaded([](EditorValues& v) { v.schedule = ScheduleOption::Yearly; })},
        DecodeCase{"EveryWeekChecksExactlyItsDays", Entry("Every week", "Monday,Friday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryWeek;
                       v.chkWeekday = {true, false, false, false, true, false, false};
                   })},
        DecodeCase{"EveryWeekInAnyOrder", Entry("Every week", "Sunday,Tuesday", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryWeek;
                       v.chkWeekday = {false, true, false, false, false, false, true};
                   })},
        DecodeCase{"EveryMonthLastDay", Entry("Every month", "Last day", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryMonth;
                       v.chkDay15 = false;
                       v.chkLastDay = true;
                   })},
        DecodeCase{"EveryMonthFirstAndFifteenth", Entry("Every month", "15th,1st", "3:45AM"),
                   Loaded([](EditorValues& v) {
                       v.schedule = ScheduleOption::EveryMonth;
                       v.chkDay1 = true;
                       v.chkDay15 = true;
                   })},
        DecodeCase{"UnknownScheduleKeepsTheScheduleControls", Entry("Sometimes", "", "3:45AM"),
                   Loaded([](EditorValues&) {})}));

TEST(EditorRoundTrip, DecodingWhatTheEncoderWroteGivesBackTheControls) {
    const FakeClock clock(core::MakeMoment(2028, 1, 10));
    std::vector<EditorValues> cases;
    for (int kind = 0; kind <= static_cast<int>(ScheduleOption::EveryMonth); ++kind) {
        EditorValues v = ValidProgram();
        v.schedule = static_cast<ScheduleOption>(kind);
        v.txtHH = "07";
        v.txtMM = "5";
        v.cboAmPm = 0;
        v.cboWeekday = 6;
        v.cboDayInMonth = 30;
        v.cboDayInMonth2 = 28;
        v.cboMonth = 1;
        v.chkWeekday = {true, false, true, false, false, true, true};
        v.chkDay15 = v.chkLastDay = true;
        v.type = static_cast<TypeOption>(kind % 3);
        v.txtMsg = "tea";
        v.txtWindow = "Editor";
        v.txtKeys = "%fs";
        cases.push_back(v);
    }
    for (const EditorValues& original : cases) {
        const auto encoded = core::CheckAndEncode(original, clock);
        ASSERT_TRUE(std::holds_alternative<EditorTexts>(encoded));
        // From a new task's state, as Change finds the editor, so only the decoding can bring
        // the controls back; each kind carries only its own controls.
        EditorValues decoded;
        core::ClearForNewTask(decoded);
        core::DecodeEntry(std::get<EditorTexts>(encoded), decoded);
        EXPECT_EQ(decoded.txtTask, original.txtTask);
        EXPECT_EQ(decoded.type, original.type);
        EXPECT_EQ(decoded.txtHH, original.txtHH);
        EXPECT_EQ(decoded.txtMM, original.txtMM);
        EXPECT_EQ(decoded.cboAmPm, original.cboAmPm);
        EXPECT_EQ(decoded.schedule, original.schedule);
        switch (original.schedule) {
        case ScheduleOption::Weekly:
            EXPECT_EQ(decoded.cboWeekday, original.cboWeekday);
            break;
        case ScheduleOption::Monthly:
            EXPECT_EQ(decoded.cboDayInMonth, original.cboDayInMonth);
            break;
        case ScheduleOption::Yearly:
            EXPECT_EQ(decoded.cboDayInMonth2, original.cboDayInMonth2);
            EXPECT_EQ(decoded.cboMonth, original.cboMonth);
            break;
        case ScheduleOption::EveryWeek:
            EXPECT_EQ(decoded.chkWeekday, original.chkWeekday);
            break;
        case ScheduleOption::EveryMonth:
            EXPECT_EQ(decoded.chkDay1, original.chkDay1);
            EXPECT_EQ(decoded.chkDay15, original.chkDay15);
            EXPECT_EQ(decoded.chkLastDay, original.chkLastDay);
            break;
        default:
            break;
        }
        if (original.type == TypeOption::Keyboard) {
            EXPECT_EQ(decoded.txtWindow, original.txtWindow);
            EXPECT_EQ(decoded.txtKeys, original.txtKeys);
        }
    }
}

} // namespace
