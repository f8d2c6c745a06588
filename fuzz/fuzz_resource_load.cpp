// Loads arbitrary input into a resource store and then uses everything it holds, building every
// stored control with the real control factory. The first byte chooses the layer: 0 feeds the
// rest as packed text; anything else packs the rest first, so the fuzzer reaches the parser of the
// decompressed layout directly.

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzcontrol.h"
#include "kztools/inc/kzcontrolfactory.h"
#include "kztools/inc/kzlzwcodec.h"
#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzresourceitem.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstring.h"
#include "kztools/inc/kzstringresource.h"
#include "kztools/inc/kztext64.h"
#include "platform/window/message.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int32_t depthOf(const KzControl& control) {
    int32_t deepest = 0;
    for (int32_t i = 0; i < control.childCount(); ++i)
        deepest = std::max(deepest, depthOf(*control.child(i)));
    return deepest + 1;
}

KzByteBuffer recordOf(const KzControl& control) {
    KzByteBuffer written;
    control.writeRecord(written);
    return written;
}

bool sameBytes(const KzByteBuffer& a, const KzByteBuffer& b) {
    return a.writePosition() == b.writePosition() &&
           std::memcmp(a.data(), b.data(), size_t(a.writePosition())) == 0;
}

std::unique_ptr<KzControl> readBack(KzResourceStore& store, KzByteBuffer& written) {
    KzByteBuffer view(written.data(), written.writePosition());
    std::unique_ptr<KzControl> control(createFromStream(&store, view, KzModalDialog::kNoOwner));
    if (!control)
        abort();
    return control;
}

// Builds the control of every record. A control read from data is bounded in depth. What it
// writes may drop parts of the data it was read from (children of a list box), but once written
// it reads back as a control that writes the same bytes again.
void buildControls(KzResourceStore& store) {
    for (int32_t i = 0; i < store.recordCount(); ++i) {
        std::unique_ptr<KzControl> control(store.createControl(store.recordId(i), KzModalDialog::kNoOwner));
        if (!control)
            continue;
        if (depthOf(*control) > KzControl::kMaxRecordDepth)
            abort();
        KzByteBuffer first = recordOf(*control);
        KzByteBuffer second = recordOf(*readBack(store, first));
        if (!sameBytes(recordOf(*readBack(store, second)), second))
            abort();
    }
    // Dialogs made and destroyed leave their windows' messages behind.
    platform::Msg msg;
    while (platform::peekMessage(&msg, 0, 0, 0, platform::PM_REMOVE))
        platform::dispatchMessage(msg);
}

void useEverything(KzResourceStore& store) {
    for (int32_t i = 0; i < store.strings().count(); ++i) {
        auto* item = static_cast<KzStringResource*>(store.strings().at(i));
        KzString text;
        if (!store.stringById(item->id(), text))
            abort();
    }
    for (int32_t i = 0; i < store.bitmaps().count(); ++i) {
        auto* item = static_cast<KzBitmapResource*>(store.bitmaps().at(i));
        if (item->pixels().size() != size_t(item->width()) * size_t(item->height()) * 4)
            abort();
        volatile uint8_t sum = 0;
        for (uint8_t byte : item->pixels())
            sum = static_cast<uint8_t>(sum + byte);
    }
    buildControls(store);
    // The next free id lies above every id in the tables.
    if (KzStringResource* added = store.addString("fuzz")) {
        if (store.strings().count() > 0 && added->id() == 0)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20))
        return 0;
    std::string text;
    if (data[0] == 0) {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        auto codec = std::make_unique<KzLzwCodec>();
        text = kztext64::encode(codec->compress({data + 1, size - 1}));
    }
    KzByteBuffer packed;
    packed.write(text.data(), static_cast<int>(text.size()));

    kzRegisterControlFactory();
    KzResourceStore store;
    if (!store.load(packed))
        return 0;
    useEverything(store);
    return 0;
}
