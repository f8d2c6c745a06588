// Loads arbitrary input into a resource store and then uses everything it holds. The first byte
// chooses the layer: 0 feeds the rest as packed text; anything else packs the rest first, so the
// fuzzer reaches the parser of the decompressed layout directly.

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzlzwcodec.h"
#include "kztools/inc/kzresourceitem.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstring.h"
#include "kztools/inc/kzstringresource.h"
#include "kztools/inc/kztext64.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Touches every byte a control factory would be shown, so a view past the data is caught.
KzControl* touchingFactory(KzResourceStore*, KzByteBuffer& record, uintptr_t) {
    volatile uint8_t sum = 0;
    for (int i = 0; i < record.remaining(); ++i)
        sum = static_cast<uint8_t>(sum + record.peek(i));
    return nullptr;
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
    for (int32_t i = 0; i < store.recordCount(); ++i)
        store.recordKind(i);
    for (int32_t id : {0, 1, 2, 100})
        store.createControl(id, 0);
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

    KzResourceStore::setControlFactory(touchingFactory);
    KzResourceStore store;
    if (!store.load(packed))
        return 0;
    useEverything(store);
    return 0;
}
