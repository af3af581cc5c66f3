// The file dialog: the platform's filter string in the toolkit's form, the request a hook
// sees, and the real dialog, which accepts a name of a missing file and leaves the current
// directory alone.
#include "platform/toolkit/CFileDialog.h"
#include "tests/support/FileDialogRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The platform's filter form: description and pattern pairs separated by '|', ended by an empty
// pair, "||".
constexpr char kFirmwareFilter[] = "Binary File (*.bin)|*.bin|All Files (*.*)|*.*||";

TEST(FileDialogFilter, PlatformFiltersInTheToolkitsForm)
{
    // For each pair, '|' between entries becomes ";;", "*.*" becomes "*", a description without
    // parentheses gets its patterns appended with spaces in place of ';', a single closing '|' is
    // enough, and an empty filter stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {kFirmwareFilter, "Binary File (*.bin);;All Files (*)"},
        {"Text|*.txt;*.log||", "Text (*.txt *.log)"},
        {"Images (*.png)|*.png|", "Images (*.png)"},
        {"", ""},
    };
    for (const auto& [windows, qt] : cases)
        EXPECT_EQ(QtFilterFromWindowsFilter(windows), qt) << windows;
}

TEST(FileDialogHook, SeesTheRequestAndAnswersOkOrCancel)
{
    // The recorder answers each DoModal in queued order in place of a real dialog, the first with
    // OK and this path and the second with Cancel, and records each request.
    FileDialogRecorder dialogs;
    dialogs.ExpectPath("/fw/Brimnet_v1.2.bin");
    dialogs.ExpectCancel();

    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFirmwareFilter);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetPathName(), "/fw/Brimnet_v1.2.bin");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "/fw/Brimnet_v1.2.bin") << "a cancel keeps the last path";

    ASSERT_EQ(dialogs.Requests().size(), 2u);
    const FileDialogRequest& request = dialogs.Requests()[0];
    EXPECT_EQ(request.open, TRUE);
    EXPECT_EQ(request.qtFilter, "Binary File (*.bin);;All Files (*)");
    // With no filter chosen, the first description is the selected one.
    EXPECT_EQ(request.selectedFilter, "Binary File (*.bin)");
    EXPECT_EQ(request.flags, OFN_HIDEREADONLY);
}

TEST(FileDialogHook, UnexpectedDialogAndUnusedAnswerFail)
{
    // The recorder reports a DoModal with nothing queued, which returns IDCANCEL, and, at the end
    // of its scope, an answer never used.
    EXPECT_NONFATAL_FAILURE(
        {
            FileDialogRecorder dialogs;
            CFileDialog open(TRUE);
            EXPECT_EQ(open.DoModal(), IDCANCEL);
        },
        "unexpected file dialog");
    EXPECT_NONFATAL_FAILURE(
        {
            FileDialogRecorder dialogs;
            dialogs.ExpectPath("/never");
        },
        "file dialog never shown");
}

// Accepts the real dialog with fileName typed in once it is open.
void AcceptWhenOpen(QObject* scope, const QString& fileName, QString& seenFilter)
{
    // DoModal blocks in its own event loop, so the answer comes from a 5 ms timer owned by scope
    // that waits for a modal QFileDialog; it stops before acting so the dialog is answered once.
    auto* poll = new QTimer(scope);
    QObject::connect(poll, &QTimer::timeout, [poll, fileName, &seenFilter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        poll->stop();
        seenFilter = dialog->selectedNameFilter();
        dialog->selectFile(fileName);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(5);
}

TEST(RealFileDialog, AcceptsAMissingFileAndKeepsTheCurrentDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = QDir::currentPath();
    const QString missing = dir.filePath("Brimnet_v9.bin");
    QObject scope;
    QString filter;
    AcceptWhenOpen(&scope, missing, filter);

    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFirmwareFilter);
    ASSERT_EQ(open.DoModal(), IDOK);

    EXPECT_EQ(QString::fromStdString(open.GetPathName()), missing);
    EXPECT_EQ(filter, QStringLiteral("Binary File (*.bin)"));
    // The dialog must not leave the process's current directory changed.
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(RealFileDialog, CancelGivesIdCancel)
{
    QObject scope;
    auto* poll = new QTimer(&scope);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            dialog->reject();
        }
    });
    poll->start(5);
    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFirmwareFilter);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // A cancel on a dialog never accepted leaves the path empty.
    EXPECT_TRUE(open.GetPathName().empty());
}

} // namespace
