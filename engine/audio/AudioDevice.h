#pragma once
// What the audio system asks of a device. The system keeps the state everyone
// can observe (what each source plays, loop, position); a device only makes it
// heard, so the silent device and OpenAL behave the same for the game and tests.
// All calls come from the main thread.
#include <memory>
#include <string>

namespace pea {

class AudioClip;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// "silent", or the name of the output the device opened.
    virtual std::string name() const = 0;
    virtual bool silent() const { return false; }
    /// Starts `clip` `offset` seconds in, at `gain` (0..1, before the master gain).
    /// Returns a voice number, or -1 when it cannot be heard (no device, no voice free).
    virtual int StartVoice(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual void SetVoiceLoop(int voice, bool loop) = 0;
    virtual void SetVoiceGain(int voice, float gain) = 0;
    /// The listener's volume, 0..1, over every voice.
    virtual void SetMasterGain(float gain) = 0;
    /// Once a frame, after the system has advanced its voices: refills streams.
    virtual void Update() {}
};

/// The device of headless runs and tests, and the fallback when no output opens:
/// it plays nothing and never fails.
class SilentDevice final : public AudioDevice {
public:
    std::string name() const override { return "silent"; }
    bool silent() const override { return true; }
    int StartVoice(const std::shared_ptr<AudioClip>&, double, bool, float) override { return -1; }
    void StopVoice(int) override {}
    void SetVoiceLoop(int, bool) override {}
    void SetVoiceGain(int, float) override {}
    void SetMasterGain(float) override {}
};

} // namespace pea
