/*
 * Builds controls from their stream records. The type code at the front of the buffer is peeked
 * at, not consumed, because the constructor chosen by it reads the record from the start. Once
 * registered with KzResourceStore, the function is also what KzControl::readChildren calls for
 * nested records.
 */
#include "kztools/inc/kzcontrolfactory.h"

#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"
#include "kztools/inc/kztabctrl.h"
#include "kztools/inc/kztabpane.h"

namespace {

int32_t peekTypeCode(const KzByteBuffer& buffer) {
    uint32_t code = 0;
    // Assembles the code from the highest byte down, as it is stored low byte first: bytes 1, 2,
    // 0, 0 give 513.
    for (int i = 3; i >= 0; --i)
        code = code << 8 | buffer.peek(i);
    return int32_t(code);
}

} // namespace

KzControl* createFromStream(KzResourceStore* store, KzByteBuffer& buffer, uintptr_t ownerWindow) {
    // peekTypeCode needs four bytes.
    if (buffer.remaining() < 4)
        return nullptr;
    switch (peekTypeCode(buffer)) {
    case KzTypeButton:
        return new KzButton(buffer, store, ownerWindow);
    case KzTypeCheckBox:
        return new KzCheckBox(buffer, store, ownerWindow);
    case KzTypeRadioButton:
        return new KzRadioButton(buffer, store, ownerWindow);
    case KzTypeTabCtrl:
        return new KzTabCtrl(buffer, store, ownerWindow);
    case KzTypeTabPane:
        return new KzTabPane(buffer, store, ownerWindow);
    case KzTypeGroupBox:
        return new KzGroupBox(buffer, store, ownerWindow);
    case KzTypeListBox:
        return new KzListBox(buffer, store, ownerWindow);
    case KzTypeStaticText:
        return new KzStaticText(buffer, store, ownerWindow);
    case KzTypeModalDialog:
        return new KzModalDialog(store, ownerWindow, buffer);
    case KzTypeSlider:
        return new KzSlider(buffer, store, ownerWindow);
    default:
        // An unknown code yields null with the buffer unmoved, which makes readChildren stop
        // there.
        return nullptr;
    }
}

void kzRegisterControlFactory() {
    KzResourceStore::setControlFactory(createFromStream);
}
