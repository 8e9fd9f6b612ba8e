/*
 * Checks the preview that opens a single screen by its key over the interface. OnStage is called
 * by hand instead of running engine frames, so each call is one chance to open: it holds back
 * while the loading screen is active, opens once, and reports a key that has no template.
 */
#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "game/app/ScreenPreview.h"
#include "game/screens/GameBoostInnateResult.h"
#include "game/screens/GamePass.h"

namespace tolvek {
namespace {

class ScreenPreviewTest : public screentest::ScreenWorld {};

TEST_F(ScreenPreviewTest, OpensTheScreenOverTheInterfaceOnceTheLoadingScreenIsGone) {
  auto* loading = engine::GameObject::Create("Loading", &root->GetTransform());
  ScreenPreview preview(GamePass::KEY);
  preview.OnStage(engine::FrameStage::Input);
  EXPECT_FALSE(preview.Opened()) << "not while the game is still loading";
  // Switching the loading screen off is enough; it need not be destroyed.
  loading->SetActive(false);
  preview.OnStage(engine::FrameStage::Input);
  ASSERT_TRUE(preview.Opened());
  engine::Transform& r = root->GetTransform();
  EXPECT_EQ(r.GetChild(r.ChildCount() - 1)->GetGameObject().Name(), GamePass::KEY) << "as the last child";
  preview.OnStage(engine::FrameStage::Input);
  // The inactive loading object still counts as a child, so 2 means that and one screen.
  EXPECT_EQ(r.ChildCount(), 2) << "once";
}

TEST_F(ScreenPreviewTest, TheResultPopUpIsFilledAndAnUnknownKeyIsReported) {
  ScreenPreview popup(GameBoostInnateResult::KEY);
  popup.OnStage(engine::FrameStage::Input);
  engine::GameObject* go = engine::GameObject::Find(std::string("Root/") + GameBoostInnateResult::KEY);
  ASSERT_NE(go, nullptr);
  // No purchase supplies an innate here, so the pop-up is filled with the first configured one.
  EXPECT_EQ(TextOf(*go, "Panel/TextName"), ConfigCtl::Instance().GetInnateConfigs().front()->Name);

  testsupport::LogCapture log;
  ScreenPreview unknown("p_no_such_screen");
  unknown.OnStage(engine::FrameStage::Input);
  EXPECT_TRUE(log.Contains("--screen: no screen template \"p_no_such_screen\""));
}

}  // namespace
}  // namespace tolvek
