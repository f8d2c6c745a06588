/*
 * Builds the About tab entirely in its constructor, placing a wrapped text and a picture at fixed
 * positions and handing both to the page as children.
 */
#include "asio/panel/kzaboutpage.h"

#include "asio/resources/kzpanelres.h"
#include "kztools/inc/kzpicture.h"
#include "kztools/inc/kzstatictext.h"

namespace {

constexpr int32_t kCaptionTextId = 7;
constexpr int32_t kPictureBitmapId = 73;

} // namespace

KzAboutPage::KzAboutPage(KzTabCtrl* tabs) : KzTabPane(kCaptionTextId, tabs) {
    auto* text = new KzStaticText(IDS_ABOUT_TEXT, KzRect(12, 76, 402, 178));
    text->setWrap(true);
    addChild(text);
    addChild(new KzPicture(kPictureBitmapId, KzRect(215, 76, 200, 79)));
}
