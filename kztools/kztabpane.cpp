/*
 * A pane built with a tab control adds itself there immediately.
 */
#include "kztools/inc/kztabpane.h"

#include "kztools/inc/kztabctrl.h"

KzTabPane::KzTabPane(int32_t textId, KzTabCtrl* tabs) : KzControl(textId, tabs ? tabs->rect() : KzRect()) {
    if (tabs)
        tabs->addPane(this);
}
