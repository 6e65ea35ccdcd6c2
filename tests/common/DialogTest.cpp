/*
 * Drives the file and colour dialogs with scripted answers instead of windows. A test queues
 * answers, calls the dialog, then checks both the returned value and the request that was
 * recorded. With no answer queued the dialog counts as cancelled and gives an empty name or -1.
 * The colour tests also work on custom colours kept in the settings, which outlive the dialog
 * object, so they clear them before they start.
 */
#include "core/cDialog.h"
#include "tests/TestSupport.h"

#include "core/SettingKeys.h"
#include "core/platform/PlatformError.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
// Forgets the stored custom colours, as on a first use.
void forgetCustomColors() {
    WriteSection(Setting::kCustomColors, {});
}

// Reads the colours back from the settings as decimal text. An absent entry yields the word
// missing, on which std::stoul throws, so a colour that was never saved fails the test instead of
// passing as black.
CustomColors storedColors() {
    CustomColors colors{};
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = uint32_t(
            std::stoul(StoredSetting(Setting::kCustomColors, std::to_string(i), "missing")));
    return colors;
}
} // namespace

TEST(FileDialogs, OpenNameAsksAndGivesADosPath) {
    ScriptedDialogs dialogs;
    cDialog dialog;
    // The s suffix keeps the NUL characters inside the literal; they separate each description
    // from its pattern, and a plain C string would end at the first one.
    EXPECT_EQ(dialog.GetOpenName("Locate Quake3.exe", "All Files\0*.*\0"s, "quake3.exe"), "");
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.fileRequests[0];
    EXPECT_EQ(request.title, "Locate Quake3.exe");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0], std::make_pair("All Files"s, "*.*"s));
    EXPECT_EQ(request.initialName, QStringLiteral("quake3.exe"));
    EXPECT_EQ(request.directory, QDir::currentPath());
    EXPECT_FALSE(request.save);

    dialogs.fileAnswers.push_back(QStringLiteral("/opt/quake3/quake3.exe"));
    // The native answer comes back as a path on drive Z:. The filter text ends in an extra NUL
    // here, which must not produce a third filter.
    EXPECT_EQ(dialog.GetOpenName("Pick", "Programs\0*.exe;*.bat\0All Files\0*.*\0\0"s, ""),
              "Z:\\opt\\quake3\\quake3.exe");
    const auto& filters = dialogs.fileRequests[1].filters;
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0], std::make_pair("Programs"s, "*.exe;*.bat"s));
    EXPECT_EQ(filters[1], std::make_pair("All Files"s, "*.*"s));
    EXPECT_TRUE(dialogs.fileRequests[1].initialName.isEmpty());
}

TEST(FileDialogs, SaveNameConfirmsOverwriting) {
    ScriptedDialogs dialogs;
    cDialog dialog;
    EXPECT_EQ(dialog.GetSaveName("Save List", "Text\0*.txt\0"s), "");
    dialogs.fileAnswers.push_back(QStringLiteral("/tmp/list.txt"));
    EXPECT_EQ(dialog.GetSaveName("Save List", "Text\0*.txt\0"s), "Z:\\tmp\\list.txt");
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    const FileDialogRequest& request = dialogs.fileRequests[1];
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_TRUE(request.initialName.isEmpty());
    EXPECT_EQ(request.directory, QDir::currentPath());
    EXPECT_EQ(request.filters, (std::vector{std::make_pair("Text"s, "*.txt"s)}));
}

TEST(ColorDialog, CustomColorsAreReadAndAlwaysSaved) {
    forgetCustomColors();
    ScriptedDialogs dialogs;
    cDialog dialog;
    // First use: all black, and cancelling still stores all sixteen.
    EXPECT_EQ(dialog.PickColor(), -1);
    ASSERT_EQ(dialogs.colorDialogsShown.size(), 1u);
    EXPECT_EQ(dialogs.colorDialogsShown[0], CustomColors{});
    EXPECT_EQ(storedColors(), CustomColors{});

    CustomColors edited{};
    edited[0] = 0x00FF8040;
    edited[15] = 0x00010203;
    dialogs.customColorEdits.push_back(edited);
    dialogs.colorAnswers.push_back(0x00123456u);
    EXPECT_EQ(dialog.PickColor(), 0x00123456);
    // Colours are stored in decimal: 0xFF8040 is 255 * 65536 + 128 * 256 + 64 = 16744512.
    EXPECT_EQ(StoredSetting(Setting::kCustomColors, "0"), "16744512");
    EXPECT_EQ(storedColors(), edited);

    // Cancelled after editing: the edits are kept anyway, and the next dialog shows them.
    CustomColors again = edited;
    again[7] = 255;
    dialogs.customColorEdits.push_back(again);
    EXPECT_EQ(dialog.PickColor(), -1);
    EXPECT_EQ(storedColors(), again);
    EXPECT_EQ(dialog.PickColor(), -1);
    EXPECT_EQ(dialogs.colorDialogsShown.back(), again);

    // A negative stored value keeps its colour bytes and is saved back readable.
    WriteSetting(Setting::kCustomColors, "2", "-1");
    EXPECT_EQ(dialog.PickColor(), -1);
    // As 32 bits, -1 is 0xFFFFFFFF; dropping the top byte leaves 0x00FFFFFF, which is saved as
    // 16777215.
    EXPECT_EQ(dialogs.colorDialogsShown.back()[2], 0x00FFFFFFu);
    EXPECT_EQ(StoredSetting(Setting::kCustomColors, "2"), "16777215");
}

TEST(ColorDialog, AStoredColourThatIsNoNumberFails) {
    forgetCustomColors();
    WriteSetting(Setting::kCustomColors, "3", "blue");
    ScriptedDialogs dialogs;
    cDialog dialog;
    try {
        dialog.PickColor();
        ADD_FAILURE() << "no failure";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), ErrNo::TypeMismatch);
    }
    // The stored colours are read before the dialog is shown, so the failure leaves no dialog
    // behind and the unreadable text stays as it was.
    EXPECT_TRUE(dialogs.colorDialogsShown.empty());
    EXPECT_EQ(StoredSetting(Setting::kCustomColors, "3"), "blue");
    // Removes the bad text, since any later PickColor on the same settings would fail on it.
    forgetCustomColors();
}
