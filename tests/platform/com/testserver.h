#pragma once

// The class the test server library offers: a counter object behind IUnknown.

#include "platform/com/com.h"

// {6D1C7C4E-2F1B-4C8A-9E35-0B7A51C2D901}
constexpr platform::CLSID kTestCounterClsid{
    0x6D1C7C4E, 0x2F1B, 0x4C8A, {0x9E, 0x35, 0x0B, 0x7A, 0x51, 0xC2, 0xD9, 0x01}};

class ITestCounter : public platform::IUnknown {
public:
    virtual std::int32_t increment() = 0;

protected:
    ~ITestCounter() = default;
};
