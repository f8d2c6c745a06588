// The media graph's classes join the platform's own classes when the platform library loads.

#include "platform/com/apartment.h"
#include "platform/media/capturebuilder.h"
#include "platform/media/deviceenum.h"
#include "platform/media/filtergraph.h"
#include "platform/media/mediatype.h"
#include "platform/media/widthconverter.h"

namespace platform::media {

namespace {

const bool g_registered = [] {
    registerSystemClass(CLSID_FilterGraph, createFilterGraph);
    registerSystemClass(CLSID_CaptureGraphBuilder2, createCaptureGraphBuilder);
    registerSystemClass(CLSID_SystemDeviceEnum, createSystemDeviceEnum);
    registerSystemClass(CLSID_PcmWidthConverter, createWidthConverter);
    return true;
}();

} // namespace

} // namespace platform::media
