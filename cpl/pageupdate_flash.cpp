// The Update page's worker side: the request cycle that programs the image into the flash and the
// read-back that verifies it (see pageupdate.h). Runs on the page's worker thread.

#include "cpl/pageupdate.h"

#include "cpl/arcus12app.h"
#include "platform/devices/deviceio.h"
#include "platform/kbx3/kbx3.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace cpl {

namespace {

kbx3::FlashRequest flashRequest(std::uint8_t type, std::uint8_t code, std::uint16_t index,
                                std::uint16_t length) {
    return kbx3::FlashRequest{type, code, index, kbx3::kFlashGuardWord, length, {}};
}

} // namespace

bool CPageUpdate::request(std::uint32_t code, const void* in, std::uint32_t inLength, void* out,
                          std::uint32_t outLength, std::uint32_t* returned) {
    std::uint32_t count = 0;
    bool done = platform::deviceIoControl(m_hDevice, code, in, inLength, out, outLength, &count, nullptr);
    if (returned)
        *returned = count;
    return done;
}

void CPageUpdate::pause(std::uint32_t ms) const {
    m_pause(ms);
}

void CPageUpdate::UpdateFirmware() {
    if (!m_bFileLoaded) {
        addString("Error : no File loaded");
        return;
    }
    m_hDevice = m_app.deviceHandle();
    std::uint8_t descriptor[18] = {};
    std::uint32_t returned = 0;
    if (!request(kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR, nullptr, 0, descriptor, sizeof descriptor,
                 &returned) ||
        returned != sizeof descriptor) {
        addString("Error : Device is not responding");
        return;
    }
    addString("UpdateFirmware....");
    setProgress(0);
    addString(" -> programming Flash .... please wait");
    // One step per block of 16 image bytes and one more, as the image's length counts them; when
    // the length is a multiple of 16 the last step holds fill bytes only.
    const std::uint32_t steps = m_nImageLength / kbx3::kProgramBytes + 1;
    std::uint16_t address = m_nFlashStart;
    std::uint32_t position = 0;
    for (std::uint32_t step = 0; step < steps; ++step) {
        if (m_stop)
            return;
        // Fill bytes past the end of the flash: nothing of the image is there to program.
        if (position >= m_nImageLength && address > kbx3::kFlashLast)
            break;
        if (!programBlock(address, position)) {
            addString("Programming Error");
            return;
        }
        address = std::uint16_t(address + kbx3::kProgramBytes);
        position += kbx3::kProgramBytes;
        setProgress(int(std::uint64_t(step) * 1600 / m_nImageLength));
    }
    setProgress(100);
    addString("Firmeware successfully updated");
}

// One block: its two loads and the program command, tried again when any of them fails.
bool CPageUpdate::programBlock(std::uint16_t address, std::uint32_t position) {
    kbx3::FlashRequest program = flashRequest(kbx3::kRequestTypeOut, kbx3::kProgramRequest, address, 6);
    const std::uint8_t command[6] = {m_byProgCmd,
                                     kbx3::kProgramCommand[1],
                                     kbx3::kProgramCommand[2],
                                     std::uint8_t(address & 0xFF),
                                     std::uint8_t(address >> 8),
                                     kbx3::kProgramBytes};
    std::copy(std::begin(command), std::end(command), program.Data);
    for (int attempt = 0; attempt < kBlockTries && !m_stop; ++attempt) {
        if (!LoadBlock(kChunk, position))
            continue;
        const bool programmed = request(kbx3::IOCTL_KBX3_PROG_BUFFER, &program, sizeof program, nullptr, 0);
        pause(kProgramPauseMs);
        if (programmed)
            return true;
    }
    return false;
}

bool CPageUpdate::LoadBlock(std::uint8_t chunk, std::uint32_t position) {
    kbx3::FlashRequest load =
        flashRequest(kbx3::kRequestTypeOut, kbx3::kLoadRequest, kbx3::kStagingFirst, chunk);
    for (std::uint32_t half = 0; half < 2; ++half) {
        // The image array reaches 0xC000 bytes; a block of the flash window never passes 0x3800.
        std::copy_n(m_Image.begin() + position + half * chunk, chunk, load.Data);
        if (!request(kbx3::IOCTL_KBX3_LOAD_BUFFER, &load, sizeof load, nullptr, 0)) {
            addString("Error loading Block....");
            return false;
        }
        pause(kLoadPauseMs);
        load.wIndex = std::uint16_t(load.wIndex + chunk);
    }
    return true;
}

void CPageUpdate::VerifyFlash() {
    resetList();
    if (!m_bFileLoaded) {
        addString("Error : no File loaded");
        return;
    }
    addString(" -> verify Flash .... please wait ");
    setProgress(0);
    kbx3::FlashRequest read =
        flashRequest(kbx3::kRequestTypeIn, kbx3::kReadRequest, m_nFlashStart, kbx3::kMaxRead);
    read.Data[0] = m_byProgCmd;
    // The blocks that hold image bytes, and of the last one only those: the flash after the image
    // keeps what it held and is no part of it.
    const std::uint32_t blocks = (m_nImageLength + kbx3::kMaxRead - 1) / kbx3::kMaxRead;
    bool differed = false;
    for (std::uint32_t block = 0; block < blocks && !m_stop; ++block) {
        std::uint8_t flash[kbx3::kMaxRead];
        std::uint32_t returned = 0;
        if (!request(kbx3::IOCTL_KBX3_READ_FLASH, &read, sizeof read, flash, sizeof flash, &returned) ||
            returned != sizeof flash) {
            addString("Error: wrong Response to Verify");
            return;
        }
        setProgress(int(std::uint64_t(block) * 12800 / m_nImageLength));
        for (std::uint32_t i = 0; i < kbx3::kMaxRead && block * kbx3::kMaxRead + i < m_nImageLength; ++i) {
            const std::uint32_t offset = block * kbx3::kMaxRead + i;
            if (flash[i] == m_Image[offset])
                continue;
            char text[32];
            std::snprintf(text, sizeof text, "Verify Error at %x", offset);
            addString(text);
            differed = true;
        }
        read.wIndex = std::uint16_t(read.wIndex + kbx3::kMaxRead);
    }
    if (differed || m_stop)
        return;
    setProgress(100);
    addString(" -> Verify ok");
}

} // namespace cpl
