// The desktop's modal dialog shows the icon the caller asks for.
#include "base/platform/Platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct IconCase {
    qm::DialogIcon icon;
    QMessageBox::Icon shown;
};

class DesktopDialogIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(DesktopDialogIcon, TheBoxShowsTheIconAsked)
{
    QMessageBox::Icon seen = QMessageBox::Icon(-1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        seen = box->icon();
        box->defaultButton()->click();
    });
    poll.start(5);
    qm::MessageDialog d;
    d.icon = GetParam().icon;
    d.message = QStringLiteral("Do you want to clear all entries?");
    d.defaultButton = QStringLiteral("Clear");
    d.cancelButton = QStringLiteral("Cancel");
    EXPECT_EQ(qm::platform().showModal(d), qm::DialogResult::Default);
    EXPECT_EQ(seen, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Icons, DesktopDialogIcon,
                         ::testing::Values(IconCase{qm::DialogIcon::None, QMessageBox::NoIcon},
                                           IconCase{qm::DialogIcon::Note, QMessageBox::Information},
                                           IconCase{qm::DialogIcon::Caution, QMessageBox::Warning},
                                           IconCase{qm::DialogIcon::Stop, QMessageBox::Critical},
                                           IconCase{qm::DialogIcon::Question, QMessageBox::Question}));

} // namespace
