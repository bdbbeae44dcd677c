// The notice of records that cannot be saved: shown over the first screen
// only when the store cannot be written, saying why, and gone after a while.

#include "screens/store_notice.h"

#include <gtest/gtest.h>

#include "engine/faulty_disk.h"
#include "support/dialog_fixture.h"

namespace {

using StoreNoticeTest = DialogTest;

TEST_F(StoreNoticeTest, OnlyAStoreThatCannotBeWrittenGetsTheNoticeAndItGoes) {
    BaseScene* screen = runBaseScreen();
    EXPECT_EQ(showStoreNotice(screen), nullptr) << "the records can be saved";

    // A new database on a full disk cannot even be set up.
    engine::faultyDiskFailWritesAfter(0, engine::DiskFault::Full);
    engine::SettingsStore::setDataDirectory((dir_ / "full").string(), {engine::faultyDiskVfs()});
    ASSERT_FALSE(Save::getStoreInstance()->isWritable());
    engine::faultyDiskHeal();
    engine::Label* notice = showStoreNotice(screen);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString().rfind("records cannot be saved: ", 0), 0u) << notice->getString();
    EXPECT_NE(notice->getString().find("disk is full"), std::string::npos) << notice->getString();
    // Inside the screen, at its top.
    const engine::Rect band = screen->getChildByName("StoreNotice")->getBoundingBox();
    EXPECT_LE(band.getMaxY(), screen->getContentSize().height);
    EXPECT_GT(band.getMinY(), screen->getContentSize().height * 0.8f);

    harness.advance(kStoreNoticeSeconds - 0.5f);
    EXPECT_NE(screen->getChildByName("StoreNotice"), nullptr);
    harness.advance(1.5f);
    EXPECT_EQ(screen->getChildByName("StoreNotice"), nullptr);
}

}  // namespace
