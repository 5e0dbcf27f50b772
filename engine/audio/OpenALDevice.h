#pragma once
// The audio device on OpenAL Soft: a pool of OpenAL sources, one per voice, all
// heard flat (no 3D placement); short clips play from one shared buffer each,
// streamed clips through a few small buffers refilled once a frame.
#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class AudioStream;

class OpenALDevice final : public AudioDevice {
public:
    /// Voices heard at once; a sound started while all are busy is not heard.
    static constexpr int kMaxVoices = 32;
    /// Streamed clips keep this many buffers of a quarter second queued (1 s ahead).
    static constexpr int kStreamBuffers = 4;

    /// Opens the default output; null and `error` says why when none opens.
    static std::unique_ptr<OpenALDevice> Open(std::string& error);
    /// A device whose stereo 16-bit mix at `frequency` Hz is pulled with Render
    /// instead of going to an output: tests hear exactly what OpenAL mixes.
    static std::unique_ptr<OpenALDevice> OpenLoopback(int frequency, std::string& error);
    ~OpenALDevice() override;

    /// Loopback devices only: mixes the next `frames` stereo frames into `out`.
    void Render(int16_t* out, int frames);

    std::string name() const override { return m_name; }
    int StartVoice(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain) override;
    void StopVoice(int voice) override;
    void SetVoiceLoop(int voice, bool loop) override;
    void SetVoiceGain(int voice, float gain) override;
    void SetMasterGain(float gain) override;
    void Update() override;

private:
    struct Voice;
    struct Buffer;
    OpenALDevice();
    bool CreateContext(const int* attributes, std::string& error);
    void MakeCurrent() const;
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    bool FillStream(Voice& v, unsigned buffer);
    void DropUnusedBuffers();
    void ReportOnce(bool& said, const std::string& line);

    void* m_device = nullptr;  // ALCdevice
    void* m_context = nullptr; // ALCcontext
    void* m_render = nullptr;  // alcRenderSamplesSOFT, loopback devices only
    std::string m_name;
    std::vector<std::unique_ptr<Voice>> m_voices; // index = voice number
    std::map<const AudioClip*, std::unique_ptr<Buffer>> m_buffers;
    std::vector<int16_t> m_scratch;
    bool m_saidBusy = false;
    bool m_saidError = false;
};

} // namespace pea
