/*
 * Reads clips from JSON, builds them in code and evaluates their curves. Loading parses the file,
 * hands the object to a parser that fills tracks and events while noting the latest time it meets,
 * then settles the clip's length from that time. Parsing goes on after most errors so that one run
 * reports many of them, and a clip with any error is dropped at the end. Evaluation relies on keys
 * being in time order, and playback on events being so.
 */
#include "engine/anim/AnimationClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace pea {

// With linear keys (0, 10) and (2, 30), time 0.5 gives u = 0.25 and the value 15. Ease turns that
// u into 0.15625 and gives 13.125, while step returns 10. A curve without keys gives 0.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than the time. The two checks above guarantee that it
    // exists and has a key before it. Between the ends, keys with equal times make a jump: at that
    // time the last of them applies.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    float u = (time - a.time) / span;
    switch (interpolation) {
    case KeyInterpolation::Step: return a.value;
    case KeyInterpolation::Ease: u = u * u * (3 - 2 * u); break;
    case KeyInterpolation::Linear: break;
    }
    return a.value + (b.value - a.value) * u;
}

namespace {

// Also serves as the table ParseProperty matches against, so changing a word here changes the file
// format.
const char* PropertyName(ClipProperty p) {
    switch (p) {
    case ClipProperty::Position: return "position";
    case ClipProperty::Euler: return "euler";
    case ClipProperty::Scale: return "scale";
    }
    return "?";
}

/// "position" drives the whole vector (axis -1); "position.y" one axis.
bool ParseProperty(const std::string& text, ClipProperty& property, int& axis) {
    std::string base = text;
    axis = -1;
    // The text after the first dot must be exactly one axis letter, so "position." and
    // "position.x.y" are refused.
    if (auto dot = text.find('.'); dot != std::string::npos) {
        base = text.substr(0, dot);
        std::string a = text.substr(dot + 1);
        if (a == "x") axis = 0;
        else if (a == "y") axis = 1;
        else if (a == "z") axis = 2;
        else return false;
    }
    for (ClipProperty p : {ClipProperty::Position, ClipProperty::Euler, ClipProperty::Scale})
        if (base == PropertyName(p)) {
            property = p;
            return true;
        }
    return false;
}

bool ParseInterpolation(const std::string& text, KeyInterpolation& out) {
    if (text == "linear") out = KeyInterpolation::Linear;
    else if (text == "step") out = KeyInterpolation::Step;
    else if (text == "ease") out = KeyInterpolation::Ease;
    else return false;
    return true;
}

// The argument travels as text whatever its JSON type: true becomes "true" and 3 becomes "3". The
// caller lets through just strings, numbers and booleans.
std::string ArgumentText(const OrderedJson& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number_unsigned()) return std::to_string(j.get<unsigned long long>());
    return fmt::format("{}", j.get<double>());
}

// Fills a clip that FromJson owns. It may leave the clip half built after an error, which is
// acceptable because the raised error count makes FromJson discard it.
struct ClipParser {
    AnimJsonReader& r;
    AnimationClip& clip;
    float lastTime = 0; // the latest key or event, for the default length and the length check

    void Curve(const OrderedJson& c, const std::string& where) {
        if (!r.Object(c, where)) return;
        r.RejectUnknown(c, where, {"path", "property", "interpolation", "keys"});
        std::string path, propertyText;
        // A curve without a path keeps the empty one, which means the animated object itself.
        if (c.contains("path")) r.String(c["path"], AnimJsonReader::Join(where, "path"), path);
        if (!c.contains("property")) {
            r.Error(where, "missing \"property\" (position, euler or scale, or one axis such as position.y)");
            return;
        }
        if (!r.String(c["property"], AnimJsonReader::Join(where, "property"), propertyText)) return;
        ClipProperty property;
        int axis;
        if (!ParseProperty(propertyText, property, axis)) {
            r.Error(AnimJsonReader::Join(where, "property"),
                    "\"" + propertyText +
                        "\" is not position, euler or scale, nor one of their axes (.x .y .z)");
            return;
        }
        // A bad interpolation is reported but does not end the curve, so mistakes in its keys show
        // up in the same run.
        KeyInterpolation interpolation = KeyInterpolation::Linear;
        if (c.contains("interpolation")) {
            std::string text;
            if (r.String(c["interpolation"], AnimJsonReader::Join(where, "interpolation"), text) &&
                !ParseInterpolation(text, interpolation))
                r.Error(AnimJsonReader::Join(where, "interpolation"),
                        "\"" + text + "\" is not linear, step or ease");
        }
        // For a single axis just the first of these is filled, whichever axis it is; for a whole
        // property they hold x, y and z.
        AnimationCurve curves[3];
        for (auto& cv : curves) cv.interpolation = interpolation;
        if (!Keys(c, where, axis, curves)) return;

        // Curves for the same path and property share a track, so separate "euler.x", "euler.y"
        // and "euler.z" curves are sampled together as one rotation.
        ClipTrack* track = nullptr;
        for (auto& t : clip.tracks)
            if (t.path == path && t.property == property) track = &t;
        if (!track) {
            clip.tracks.push_back({path, property, {}});
            track = &clip.tracks.back();
        }
        // For "position.y" the axis is 1, so x and z are skipped and curves[0] moves into axes[1].
        // An axis filled by an earlier curve is an error, for example "position" followed by
        // "position.y" on the same path.
        for (int a = 0; a < 3; ++a) {
            if (axis >= 0 && a != axis) continue;
            if (!track->axes[a].empty()) {
                r.Error(where, fmt::format("{}.{} of \"{}\" is animated by an earlier curve too",
                                           PropertyName(property), "xyz"[a], path));
                return;
            }
            track->axes[a] = axis >= 0 ? std::move(curves[0]) : std::move(curves[a]);
        }
    }

    /// Keys are [time, value] pairs: a number for one axis, [x, y, z] for a whole property.
    bool Keys(const OrderedJson& c, const std::string& where, int axis, AnimationCurve* curves) {
        const std::string kw = AnimJsonReader::Join(where, "keys");
        if (!c.contains("keys")) {
            r.Error(where, "missing \"keys\" (a list of [time, value] pairs)");
            return false;
        }
        const OrderedJson& keys = c["keys"];
        if (!keys.is_array() || keys.empty()) {
            r.Error(kw, "expected a list of [time, value] pairs, found " +
                            (keys.is_array() ? std::string("an empty list") : DescribeJson(keys)));
            return false;
        }
        // The count from before the loop lets the method visit the whole list, report its bad
        // keys, and still return false at the end.
        const int before = r.errorCount();
        float previous = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string kwi = AnimJsonReader::Index(kw, i);
            const OrderedJson& k = keys[i];
            if (!k.is_array() || k.size() != 2) {
                r.Error(kwi, "expected a [time, value] pair, found " + DescribeJson(k));
                continue;
            }
            float time;
            if (!r.Number(k[0], kwi, time)) continue;
            if (time < 0) r.Error(kwi, "the time must not be negative");
            // Equal times are allowed, as they express a jump in value.
            if (i > 0 && time < previous)
                r.Error(kwi, fmt::format("the times must not decrease ({} comes after {})", time, previous));
            // Updated even after an out-of-order time, so the times 0, 5, 3, 4 give one error, at
            // 3, and not a second one at 4.
            previous = time;
            lastTime = std::max(lastTime, time);
            float v[3] = {0, 0, 0};
            if (axis >= 0) {
                if (!r.Number(k[1], kwi, v[0])) continue;
                curves[0].keys.push_back({time, v[0]});
                continue;
            }
            const OrderedJson& value = k[1];
            // Checked as a whole before anything is stored, so the three curves stay the same
            // length.
            if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
                !value[2].is_number()) {
                r.Error(kwi, "expected the value [x, y, z], found " + DescribeJson(value));
                continue;
            }
            for (int a = 0; a < 3; ++a) curves[a].keys.push_back({time, value[a].get<float>()});
        }
        return r.errorCount() == before;
    }

    void Event(const OrderedJson& e, const std::string& where) {
        if (!r.Object(e, where)) return;
        r.RejectUnknown(e, where, {"time", "function", "argument"});
        AnimationEvent ev;
        if (!e.contains("time") || !e.contains("function")) {
            r.Error(where, "an event needs a \"time\" and a \"function\"");
            return;
        }
        if (!r.Number(e["time"], AnimJsonReader::Join(where, "time"), ev.time)) return;
        if (ev.time < 0) r.Error(AnimJsonReader::Join(where, "time"), "the time must not be negative");
        if (!r.String(e["function"], AnimJsonReader::Join(where, "function"), ev.function)) return;
        if (ev.function.empty())
            r.Error(AnimJsonReader::Join(where, "function"), "the operation name is empty");
        if (e.contains("argument")) {
            // Null, lists and objects have no text form here and are refused; leaving the key out
            // gives an empty argument.
            const OrderedJson& a = e["argument"];
            if (a.is_string() || a.is_number() || a.is_boolean()) ev.argument = ArgumentText(a);
            else
                r.Error(AnimJsonReader::Join(where, "argument"),
                        "expected a number, text or true/false, found " + DescribeJson(a));
        }
        // An event can lie after the last key, and the default length must still reach it.
        lastTime = std::max(lastTime, ev.time);
        clip.events.push_back(std::move(ev));
    }

    // Calls the given member for each element with a path such as "curves[0]". A missing key
    // counts as an empty list, while a value of another kind is an error.
    template <class Fn> void List(const OrderedJson& j, const char* key, const std::string& where, Fn each) {
        if (!j.contains(key)) return;
        const std::string w = AnimJsonReader::Join(where, key);
        if (!j[key].is_array()) {
            r.Error(w, "expected a list, found " + DescribeJson(j[key]));
            return;
        }
        for (size_t i = 0; i < j[key].size(); ++i) (this->*each)(j[key][i], AnimJsonReader::Index(w, i));
    }
};

// A stable sort keeps events at the same time in the order they were added. Playback collects
// events in list order, so this is also the order in which they fire.
void SortEvents(std::vector<AnimationEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const OrderedJson& j, AnimJsonReader& r,
                                                       const std::string& where,
                                                       const std::string& defaultName) {
    if (!r.Object(j, where)) return nullptr;
    // Compared again at the end, so errors reported earlier for other parts of the same file do
    // not reject this clip.
    const int before = r.errorCount();
    r.RejectUnknown(j, where, {"name", "length", "loop", "curves", "events"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = defaultName;
    if (j.contains("name")) r.String(j["name"], AnimJsonReader::Join(where, "name"), clip->name);
    if (j.contains("loop")) r.Bool(j["loop"], AnimJsonReader::Join(where, "loop"), clip->loop);

    ClipParser p{r, *clip};
    // Curves and events must be read before the length is settled, because they set lastTime.
    p.List(j, "curves", where, &ClipParser::Curve);
    p.List(j, "events", where, &ClipParser::Event);
    SortEvents(clip->events);

    clip->length = p.lastTime;
    if (j.contains("length")) {
        const std::string lw = AnimJsonReader::Join(where, "length");
        float length;
        if (r.Number(j["length"], lw, length)) {
            if (length < 0) r.Error(lw, "the length must not be negative");
            else if (length + 1e-6f < p.lastTime)
                r.Error(lw, fmt::format("a key or event at {} s lies past the length of {} s", p.lastTime,
                                        length));
            else clip->length = length;
        }
    }
    return r.errorCount() == before ? clip : nullptr;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& filePath) {
    AnimJsonReader r(filePath);
    OrderedJson j;
    if (!r.Parse(j)) return nullptr;
    // "Anim/Player/Idle.anim.json" gives the default name "Idle". Both extensions are cut by hand,
    // since the standard stem would leave "Idle.anim". A file named just ".anim.json" keeps its
    // full name, so the default is not empty.
    std::string stem = std::filesystem::path(filePath).filename().string();
    const std::string suffix = ".anim.json";
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    return FromJson(j, r, "", stem);
}

// An axis outside 0 to 2 is ignored without a message. Setting an axis again replaces its curve,
// and an empty curve frees the axis; the length does not shrink in either case.
void AnimationClip::SetCurve(const std::string& path, ClipProperty property, int axis, AnimationCurve curve) {
    if (axis < 0 || axis > 2) return;
    ClipTrack* track = nullptr;
    for (auto& t : tracks)
        if (t.path == path && t.property == property) track = &t;
    if (!track) {
        tracks.push_back({path, property, {}});
        track = &tracks.back();
    }
    // Takes the last key as the latest, so keys must be passed in time order. It has to come
    // before the move, which empties the curve.
    if (!curve.keys.empty()) length = std::max(length, curve.keys.back().time);
    track->axes[axis] = std::move(curve);
}

// Inserting and sorting move the events in memory, so pointers to them, such as those Advance
// collects, do not survive this call.
void AnimationClip::AddEvent(float time, std::string function, std::string argument) {
    events.push_back({time, std::move(function), std::move(argument)});
    SortEvents(events);
    length = std::max(length, time);
}

PEA_RESOURCE_LOADER(AnimationClip, (std::vector<std::string>{".anim.json"}), AnimationClip::LoadFile);

} // namespace pea
