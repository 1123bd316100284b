/*
 * Handles the test build's buttons by setting engine fields or root variables that other code
 * reads, and by swapping the two buttons of a pair so that one of them shows. It also creates the
 * tips manager on demand.
 */
#include "engine/test_modes.h"

#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "ui/tips.h"

namespace eng {
namespace {

void Show(Engine& e, const char* name, bool visible) {
  if (rt::Node* n = e.RootChild(name)) n->Visible = visible;
}

}  // namespace

void SetFrameRate(Engine& e, double rate) {
  e.GameFrameRate = rate;
  e.Player.SetFrameRate(rate);
  Log(e, "2.Cambiamos frameRate a " + rt::NumberToText(rate));
}

// Changes the stage's rate alone; `GameFrameRate` keeps the rate last given to SetFrameRate.
void OnFps1Click(Engine& e) {
  e.Player.SetFrameRate(1);
}

void OnAbortFlowClick(Engine& e) {
  e.AbortFlowRequested = true;
}

// The visible button names the mode a click leads to: in fast testing "btnNormalTesting" shows.
// `FastTestingChosen` is not cleared by the way back.
void OnFastTestingClick(Engine& e) {
  Log(e, "Cambiamos a Fast Testing Mode");
  e.TheMain.SetRootVar("FastTesting", true);
  Show(e, "btnFastTesting", false);
  Show(e, "btnNormalTesting", true);
  e.FastTestingChosen = true;
}

void OnNormalTestingClick(Engine& e) {
  Log(e, "Cambiamos a Normal Testing Mode");
  e.TheMain.SetRootVar("FastTesting", false);
  Show(e, "btnFastTesting", true);
  Show(e, "btnNormalTesting", false);
}

// Here the visible button names the present mode, so clicking "btnFastPanel" turns the fast panel
// off, the reverse of the testing pair.
void OnFastPanelClick(Engine& e) {
  Log(e, "Cambiamos a Normal Panel");
  e.FastPanel = false;
  Show(e, "btnFastPanel", false);
  Show(e, "btnNormalPanel", true);
}

void OnNormalPanelClick(Engine& e) {
  Log(e, "Cambiamos a Fast Panel");
  e.FastPanel = true;
  Show(e, "btnFastPanel", true);
  Show(e, "btnNormalPanel", false);
}

void AddTip(Engine& e, std::string_view id, std::string_view spanish, std::string_view english,
            std::string_view action, std::string_view action2) {
  if (!e.TipsManager) e.TipsManager = e.Make<Tips>(e);
  e.TipsManager->AddTip(e, id, spanish, english, action, action2);
}

}  // namespace eng
