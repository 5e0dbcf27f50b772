#include "engine/audio/OpenALDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__ // the browser's OpenAL (on its audio) has no loopback extension
#include <AL/alext.h>
#endif

#include <algorithm>

namespace pea {

// The clip is held weakly so that cached samples do not keep it alive; DropUnusedBuffers frees the
// entry once the clip has expired.
struct OpenALDevice::Buffer {
    std::weak_ptr<AudioClip> clip; // the address alone could be reused by a later clip
    ALuint id = 0;
};

// The source and stream buffers are made once and reused, while clip and stream are set for each
// sound. Holding the clip strongly keeps its shared buffer from being deleted while the source
// still uses it.
struct OpenALDevice::Voice {
    ALuint source = 0;
    bool busy = false;
    bool loop = false;
    std::shared_ptr<AudioClip> clip;
    // Streamed clips only.
    std::unique_ptr<AudioStream> stream;
    // Generated for every voice, streaming or not, so that a reused voice can play either kind of
    // clip.
    ALuint buffers[kStreamBuffers] = {};
    bool streamEnded = false;
};

namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }
ALenum Format(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// alcMakeContextCurrent is global to the process, and tests may hold several devices.
const void* g_currentContext = nullptr;

} // namespace

OpenALDevice::OpenALDevice() = default;

std::unique_ptr<OpenALDevice> OpenALDevice::Open(std::string& error) {
    std::unique_ptr<OpenALDevice> d(new OpenALDevice());
    d->m_device = alcOpenDevice(nullptr);
    if (!d->m_device) {
        error = "no audio output could be opened";
        return nullptr;
    }
    // On failure the unique_ptr runs the destructor, which closes the device and destroys the
    // context if there is one.
    if (!d->CreateContext(nullptr, error)) return nullptr;
    const ALCchar* deviceName = alcGetString(Dev(d->m_device), ALC_DEVICE_SPECIFIER);
    d->m_name = deviceName ? deviceName : "OpenAL";
    return d;
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenLoopback(int frequency, std::string& error) {
#ifdef __EMSCRIPTEN__
    error = "this OpenAL has no loopback devices";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback devices";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    std::unique_ptr<OpenALDevice> d(new OpenALDevice());
    d->m_render = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    d->m_device = open && d->m_render ? open(nullptr) : nullptr;
    if (!d->m_device) {
        error = "the loopback device did not open";
        return nullptr;
    }
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_SHORT_SOFT,
                              ALC_FREQUENCY,
                              frequency,
                              0};
    if (!d->CreateContext(attributes, error)) return nullptr;
    d->m_name = "loopback";
    return d;
#endif
}

bool OpenALDevice::CreateContext(const int* attributes, std::string& error) {
    m_context = alcCreateContext(Dev(m_device), attributes);
    if (!m_context) {
        error = "the audio output opened but gave no mixing context";
        return false;
    }
    MakeCurrent();
    alListenerf(AL_GAIN, 1.f);
    // The comma expression sets the error text and yields false when OpenAL reports a problem.
    return alGetError() == AL_NO_ERROR || (error = "the mixing context failed to start", false);
}

// The order matters: OpenAL refuses to delete a buffer that a source still uses, so sources are
// stopped, detached and deleted first. Buffers need the context, and the context needs the device,
// so those go last.
OpenALDevice::~OpenALDevice() {
    if (m_context) {
        MakeCurrent();
        for (auto& v : m_voices) {
            alSourceStop(v->source);
            alSourcei(v->source, AL_BUFFER, 0);
            alDeleteSources(1, &v->source);
            alDeleteBuffers(kStreamBuffers, v->buffers);
        }
        for (auto& [clip, b] : m_buffers) alDeleteBuffers(1, &b->id);
        alcMakeContextCurrent(nullptr);
        // A later context could be given the same address, and MakeCurrent would then wrongly skip
        // its switch.
        g_currentContext = nullptr;
        alcDestroyContext(Ctx(m_context));
    }
    if (m_device) alcCloseDevice(Dev(m_device));
}

// The remembered pointer is right only while all switching in the process goes through this class.
void OpenALDevice::MakeCurrent() const {
    if (g_currentContext == m_context) return;
    alcMakeContextCurrent(Ctx(m_context));
    g_currentContext = m_context;
}

// Each flag silences its own kind of message for the life of the device. Both OpenAL failures in
// StartVoice share m_saidError, so only the first of them is logged.
void OpenALDevice::ReportOnce(bool& said, const std::string& line) {
    if (said) return;
    said = true;
    Log::Info("audio: {}", line);
}

void OpenALDevice::Render(int16_t* out, int frames) {
    if (!m_render) {
        std::fill(out, out + 2 * frames, int16_t(0));
        return;
    }
#ifndef __EMSCRIPTEN__
    MakeCurrent();
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_render)(Dev(m_device), out, frames);
#endif
}

unsigned OpenALDevice::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = m_buffers.find(clip.get());
    if (it != m_buffers.end()) {
        // A different or expired clip here means the address was reused. No voice can still be
        // using the old buffer, as that voice would have kept the old clip alive.
        if (it->second->clip.lock() == clip) return it->second->id;
        alDeleteBuffers(1, &it->second->id);
        m_buffers.erase(it);
    }
    auto b = std::make_unique<Buffer>();
    b->clip = clip;
    alGenBuffers(1, &b->id);
    const auto& pcm = clip->pcm();
    // OpenAL copies the samples, so the buffer does not depend on the clip's memory afterwards.
    alBufferData(b->id, Format(clip->channels()), pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                 clip->frequency());
    ALuint id = b->id;
    m_buffers[clip.get()] = std::move(b);
    return id;
}

void OpenALDevice::DropUnusedBuffers() {
    for (auto it = m_buffers.begin(); it != m_buffers.end();) {
        if (it->second->clip.expired()) {
            alDeleteBuffers(1, &it->second->id);
            it = m_buffers.erase(it);
        } else {
            ++it;
        }
    }
}

bool OpenALDevice::FillStream(Voice& v, unsigned buffer) {
    if (v.streamEnded || !v.stream) return false;
    const int ch = v.clip->channels();
    const int64_t want = v.clip->frequency() / 4;
    m_scratch.resize(size_t(want * ch));
    int64_t got = FillVoiceBuffer(*v.stream, m_scratch.data(), want, ch, v.loop, v.streamEnded);
    if (got == 0) return false;
    alBufferData(buffer, Format(ch), m_scratch.data(), ALsizei(got * ch * sizeof(int16_t)),
                 v.clip->frequency());
    return true;
}

// Returns the voice number, or -1 when the sound cannot be heard. The failure paths after the
// voice is marked busy go through StopVoice, so the source returns to the pool.
int OpenALDevice::StartVoice(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain) {
    if (!clip || clip->samples() == 0) return -1;
    MakeCurrent();
    int index = -1;
    for (size_t i = 0; i < m_voices.size(); ++i)
        if (!m_voices[i]->busy) {
            index = int(i);
            break;
        }
    if (index < 0) {
        if (int(m_voices.size()) >= kMaxVoices) {
            ReportOnce(m_saidBusy,
                       fmt::format("all {} voices are busy; sounds beyond them are not heard", kMaxVoices));
            return -1;
        }
        auto v = std::make_unique<Voice>();
        alGenSources(1, &v->source);
        alGenBuffers(kStreamBuffers, v->buffers);
        if (alGetError() != AL_NO_ERROR) {
            ReportOnce(m_saidError, "OpenAL could not make another voice");
            return -1;
        }
        // Every sound is heard flat, wherever its object stands.
        alSourcei(v->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v->source, AL_POSITION, 0, 0, 0);
        alSourcef(v->source, AL_ROLLOFF_FACTOR, 0);
        index = int(m_voices.size());
        m_voices.push_back(std::move(v));
    }
    Voice& v = *m_voices[size_t(index)];
    v.busy = true;
    v.loop = loop;
    v.clip = clip;
    v.streamEnded = false;
    alSourcef(v.source, AL_GAIN, std::clamp(gain, 0.f, 1.f));
    if (clip->streamed()) {
        v.stream = clip->OpenStream();
        if (!v.stream) {
            StopVoice(index);
            return -1;
        }
        // Turns seconds into a frame, for example 2.5 s at 44100 Hz into frame 110250, kept within
        // the clip.
        v.stream->Seek(std::clamp<int64_t>(int64_t(offset * clip->frequency()), 0, clip->samples()));
        // FillStream does the looping. With AL_LOOPING on, the source would repeat its queue and
        // never report a buffer as processed, so Update could not refill it.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        int queued = 0;
        // A 0.6 s clip at 44100 Hz that does not loop has 26460 frames: it fills buffers of 11025,
        // 11025 and 4410 frames, and the fourth is not queued.
        for (ALuint b : v.buffers)
            if (FillStream(v, b)) {
                alSourceQueueBuffers(v.source, 1, &b);
                ++queued;
            }
        if (queued == 0) {
            StopVoice(index);
            return -1;
        }
    } else {
        alSourcei(v.source, AL_BUFFER, ALint(BufferFor(clip)));
        alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Set before playing, the offset takes effect when the source starts.
        if (offset > 0) alSourcef(v.source, AL_SEC_OFFSET, float(offset));
    }
    alSourcePlay(v.source);
    if (alGetError() != AL_NO_ERROR) {
        ReportOnce(m_saidError, "OpenAL refused to play a sound");
        StopVoice(index);
        return -1;
    }
    return index;
}

// Accepts -1, so callers may pass the number of a voice that never started. The source must be
// stopped before its buffer is detached, which OpenAL refuses while it plays.
void OpenALDevice::StopVoice(int voice) {
    if (voice < 0 || voice >= int(m_voices.size())) return;
    MakeCurrent();
    Voice& v = *m_voices[size_t(voice)];
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0); // also unqueues stream buffers
    v.busy = false;
    v.clip.reset();
    v.stream.reset();
}

// For a stream the flag only affects buffers filled from now on; what is already queued plays as
// it is.
void OpenALDevice::SetVoiceLoop(int voice, bool loop) {
    if (voice < 0 || voice >= int(m_voices.size())) return;
    MakeCurrent();
    Voice& v = *m_voices[size_t(voice)];
    v.loop = loop;
    if (!v.stream) alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    else if (loop && v.streamEnded && v.stream->Seek(0))
        v.streamEnded = false; // the tail is queued; go on after it
}

void OpenALDevice::SetVoiceGain(int voice, float gain) {
    if (voice < 0 || voice >= int(m_voices.size())) return;
    MakeCurrent();
    alSourcef(m_voices[size_t(voice)]->source, AL_GAIN, std::clamp(gain, 0.f, 1.f));
}

// The listener's gain multiplies that of every source in this context, so voice gains stay
// untouched.
void OpenALDevice::SetMasterGain(float gain) {
    MakeCurrent();
    alListenerf(AL_GAIN, std::clamp(gain, 0.f, 1.f));
}

void OpenALDevice::Update() {
    MakeCurrent();
    for (auto& vp : m_voices) {
        Voice& v = *vp;
        if (!v.busy || !v.stream) continue;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            // Only played buffers can be unqueued. They come back oldest first, and refilled ones
            // join the end, which keeps the music in order.
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (FillStream(v, b)) alSourceQueueBuffers(v.source, 1, &b);
        }
        // A long frame (a scene load) can drain the queue; the source then stops
        // by itself and must be started again.
        ALint state = 0, queued = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        // Queued buffers are counted after the refill, so a stream that has really ended has none
        // and is not started again.
        if (state != AL_PLAYING && queued > 0) alSourcePlay(v.source);
    }
    DropUnusedBuffers();
    alGetError(); // a stale error must not be blamed on the next start
}

} // namespace pea
