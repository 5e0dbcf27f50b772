#!/usr/bin/env python3
"""uilayout: writes the panel prefabs under assets/prefabs/UI/ from the layouts below.

Usage: tools/uilayout/uilayout.py [ASSETS_FOLDER]   (default: assets/ beside tools/)
       tools/uilayout/uilayout.py --check [ASSETS_FOLDER]   exits 1 when a committed file differs

Every layout is drawn for a 1920x1080 canvas that the scaler expands to the screen:
the whole 1920x1080 design always shows, and the canvas grows the longer way (2560x1080
on 21:9, 1920x1440 on 4:3), so what is anchored to opposite edges only moves apart.
On an upright screen the game keeps to a landscape band across the middle, and a
notice on the bar above asks for the phone to be turned or the window widened
(UprightNotice); the layouts never see an upright canvas.
"""
import json
import os
import sys

# Pastel colours shared by every screen.
SKY = "#CFEAFF"
SKY_LIGHT = "#EAF6FF"
PINK = "#FF9EC7"
PINK_DARK = "#E2669F"
YELLOW = "#FFD36E"
MINT = "#7FD9B6"
LAVENDER = "#B7A4FF"
CORAL = "#FF8C8C"
INK = "#5B3F73"
WHITE = "#FFFFFF"
DIM = "#2A1B3DA6"
CLEAR = "#00000000"

PANEL = "UI/panel"
BUTTON = "UI/button"
CIRCLE = "UI/circle"
BAR = "UI/bar"


class Prefab:
    """Objects in one file; ids count from 1 in the order they are made."""

    def __init__(self):
        self.objects = []

    def add(self, name, parent, rect, *components, active=True, prefab=None, overrides=None):
        oid = len(self.objects) + 1
        obj = {"id": oid}
        if prefab:
            obj["prefab"] = prefab
        obj["name"] = name
        if not active:
            obj["active"] = False
        if parent is not None:
            obj["parent"] = parent
        comps = []
        if rect is not None:
            comps.append(dict({"$type": "RectTransform"}, **rect))
        comps.extend(c for c in components if c)
        if comps:
            obj["components"] = comps
        if overrides:
            obj["overrides"] = overrides
        self.objects.append(obj)
        return oid

    def text(self):
        lines = ",\n".join(json.dumps(o, ensure_ascii=False) for o in self.objects)
        return '{"objects": [\n' + lines + "\n]}\n"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
            "sizeDelta": [-2 * inset, -2 * inset]}


def image(color=WHITE, sprite=None, sliced=False, raycast=True, **extra):
    c = {"$type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def label(text, size, color=INK, align="MiddleCenter", overflow=True, spacing=None):
    c = {"$type": "Text", "text": text, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    if overflow:
        c["horizontalOverflow"] = "Overflow"
        c["verticalOverflow"] = "Overflow"
    if spacing:
        c["lineSpacing"] = spacing
    return c


def loc(key):
    return {"$type": "LocalizationText", "key": key} if key else None


def add_label(p, parent, text, size, key=None, r=None, color=INK, align="MiddleCenter", name="Label", **kw):
    return p.add(name, parent, r or stretch(), label(text, size, color, align, **kw), loc(key))


def add_button(p, parent, name, r, color, text=None, size=52, key=None, text_color=WHITE, sprite=BUTTON,
               sub=None, sub_key=None, active=True, calls=None, first=False):
    """A pressable pad with a centred label (and an optional small line under it). `first`: where the
    keys' focus starts on its screen, always a button that spends nothing (never a video)."""
    btn = {"$type": "Button"}
    if first:
        btn["focusFirst"] = True
    if calls:
        btn["onClick"] = calls
    oid = p.add(name, parent, r, image(color, sprite, sliced=sprite in (BUTTON, PANEL)), btn, active=active)
    if text is not None:
        if sub:
            add_label(p, oid, text, size, key, rect((0.5, 0.5), (0, 14), (0, 0)), text_color)
            add_label(p, oid, sub, 30, sub_key, rect((0.5, 0.5), (0, -38), (0, 0)), text_color, name="SubLabel")
        else:
            add_label(p, oid, text, size, key, rect((0.5, 0.5), (0, 4), (0, 0)), text_color)
    return oid


def add_card(p, parent, size, pos=(0, 0), color=WHITE, name="Card"):
    return p.add(name, parent, rect((0.5, 0.5), pos, size), image(color, PANEL, sliced=True))


def add_dim(p, name, parent, comps=(), active=False):
    """A dialog's root: a dark veil over the whole screen that keeps touches from what lies beneath."""
    return p.add(name, parent, stretch(), image(DIM), *comps, active=active)


def add_backdrop(p, parent, top=SKY, bottom=SKY_LIGHT):
    """Sky above, a paler rolling hill below, and a few soft bubbles for cheer."""
    p.add("Sky", parent, stretch(), image(top, raycast=False))
    # The hill: a broad ellipse whose crest stands at about 38% of the height in the middle and
    # falls away toward the sides, wide enough to fill the bottom corners of a 2120-wide canvas.
    p.add("Ground", parent, rect((0.5, 0), (0, -140), (3000, 1100), (0.5, 0.5)), image(bottom, CIRCLE, raycast=False))
    for i, (anchor, pos, size, color) in enumerate([
            ((0, 1), (120, -160), 260, "#FFFFFF66"), ((0, 1), (330, -90), 120, "#FFC9DF88"),
            ((1, 1), (-150, -330), 200, "#FFFFFF55"), ((0, 0), (200, 160), 180, "#FFE6A066"),
            ((1, 0), (-220, 120), 280, "#C9BCFF66"), ((1, 0), (-470, 60), 110, "#A6E9CF77")]):
        p.add("Bubble%d" % (i + 1), parent, rect(anchor, pos, (size, size), (0.5, 0.5)),
              image(color, CIRCLE, raycast=False))


def add_coin_badge(p, parent, r, name="CoinBadge"):
    """A white pill with a gold coin and the coin total; returns the label's id."""
    badge = p.add(name, parent, r, image(WHITE, BAR, raycast=False))
    coin = p.add("Coin", badge, rect((0, 0.5), (14, 0), (76, 76), (0, 0.5)), image(YELLOW, CIRCLE, raycast=False))
    add_coin_face(p, coin)
    return p.add("CoinText", badge, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                     "anchoredPosition": [44, 0], "sizeDelta": [-120, 0]},
                 label("0", 52, INK, "MiddleCenter"))


def add_coin_face(p, coin):
    """A coin's face: a paler ring inside the gold disc, and a glint."""
    p.add("Face", coin, stretch(12), image("#FFE7A3", CIRCLE, raycast=False))
    p.add("Inner", coin, stretch(20), image(YELLOW, CIRCLE, raycast=False))
    p.add("Glint", coin, {"anchorMin": [0.3, 0.55], "anchorMax": [0.3, 0.55], "pivot": [0.5, 0.5],
                          "anchoredPosition": [0, 0], "sizeDelta": [14, 14]}, image("#FFFFFFCC", CIRCLE, raycast=False))


def call(target, operation, argument=None):
    c = {"target": target, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


# ---------------------------------------------------------------------------------------------
SETTINGS_ROW_Y = [-210, -316, -422, -528, -634]  # row centres from the card's top
SENSITIVITY_STEPS = 8  # pips on the camera speed row; SettingPanel holds the values


# The keys' page: two columns of actions, each with the button that rebinds it; the mouse's one use
# takes the last place of the first column.
KEY_ROWS = [[("move_up", "向前", "controls_move_up"), ("move_down", "向后", "controls_move_down"),
             ("move_left", "向左", "controls_move_left"), ("move_right", "向右", "controls_move_right")],
            [("look_left", "镜头左转", "controls_look_left"), ("look_right", "镜头右转", "controls_look_right"),
             ("jump", "跳跃", "hud_jump"), ("reset", "回到起点", "hud_reset"), ("back", "暂停", "prompt_pause")]]
CONTROLS_ROW_Y = [-204, -308, -412, -516, -620]


def controls_panel(p, parent):
    """The settings' page of controls, over the settings card: the device in use, the keys rebindable."""
    root = add_dim(p, "ControlsPanel", parent)
    card = add_card(p, root, (1560, 900))
    head = p.add("Header", card, rect((0.5, 1), (0, -36), (520, 110), (0.5, 1)), image(LAVENDER, BAR, raycast=False))
    add_label(p, head, "操作按键", 60, "settings_controls", color=WHITE)
    close = add_button(p, card, "CloseButton", rect((1, 1), (-28, -28), (110, 110), (1, 1)), CORAL, "×", 80,
                       sprite=CIRCLE, first=True)

    def row(page, col, i, text, key, width=700):
        r = p.add("Row", page, rect((0.5, 1), ((col - 0.5) * 740, CONTROLS_ROW_Y[i]), (width, 100), (0.5, 0.5)),
                  image(SKY_LIGHT, BAR, raycast=False))
        add_label(p, r, text, 44, key, rect((0, 0.5), (40, 0), (380, 90), (0, 0.5)), INK, "MiddleLeft")
        return r

    keys = p.add("KeyboardPage", card, stretch())
    buttons = []
    for col, rows in enumerate(KEY_ROWS):
        for i, (action, text, key) in enumerate(rows):
            r = row(keys, col, i, text, key)
            b = add_button(p, r, "KeyButton", rect((1, 0.5), (-16, 0), (220, 96), (1, 0.5)), WHITE, "W", 44,
                           text_color=INK, sprite=BAR)
            lab = next(o for o in p.objects if o.get("parent") == b)
            lab["components"].append({"$type": "ControlPrompt", "actions": [action]})
            buttons.append(b)
    mouse = row(keys, 0, 4, "镜头：按住右键拖动", "prompt_camera_mouse")
    del mouse
    listening = p.add("Listening", keys, rect((0.5, 0), (0, 186), (760, 64)), image(YELLOW, BAR, raycast=False),
                      active=False)
    add_label(p, listening, "请按下新按键（Esc 取消）", 38, "controls_press_key", color=INK)
    restore = add_button(p, keys, "RestoreButton", rect((1, 0), (-60, 40), (420, 110), (1, 0)), MINT, "恢复默认", 40,
                         "controls_restore")

    pad = p.add("PadPage", card, stretch(), active=False)
    for i, (cap, _, text, key) in enumerate(PAD_PROMPTS):
        r = row(pad, 0.5, i, text, key, width=900)
        box = p.add("Cap", r, rect((1, 0.5), (-20, 0), (220, 76), (1, 0.5)), image(INK, BAR, raycast=False))
        p.add("KeyCap", box, rect((0.5, 0.5), (0, 2), (0, 0)), label(cap, 40, WHITE))
    touch = p.add("TouchPage", card, stretch(), active=False)
    for i, (text, key) in enumerate([("左下摇杆：移动", "controls_touch_move"), ("右侧滑动：转动镜头", "controls_touch_look"),
                                     ("跳跃按钮：跳跃", "controls_touch_jump")]):
        row(touch, 0.5, i + 1, text, key, width=900)

    # The pause switch stays on every page: it is the desktop's setting, not a device's.
    pause = p.add("PauseRow", card, rect((0, 0), (60, 40), (760, 110), (0, 0)), image(SKY_LIGHT, BAR, raycast=False))
    add_label(p, pause, "打开设置时暂停", 40, "controls_pause_in_settings", rect((0, 0.5), (40, 0), (400, 90), (0, 0.5)),
              INK, "MiddleLeft")
    sw = p.add("PauseSwitch", pause, rect((1, 0.5), (-150, 0), (200, 100), (1, 0.5)), image(MINT, "UI/switch_on"),
               {"$type": "Button"})
    state = p.add("PauseState", pause, rect((1, 0.5), (-30, 0), (110, 100), (1, 0.5)), label("开", 44, INK))
    p.objects[root - 1]["components"].append({
        "$type": "ControlsPanel", "keyboardPage": keys, "padPage": pad, "touchPage": touch, "keyButtons": buttons,
        "restoreBtn": restore, "closeBtn": close, "listeningNotice": listening, "pauseSwitchBtn": sw,
        "pauseSwitchText": state, "swtichDefaultSprite": "UI/switch_off", "swtichSelectSprite": "UI/switch_on"})
    return root


def setting_panel():
    p = Prefab()
    root = add_dim(p, "SettingPanel", None)
    card = add_card(p, root, (1140, 900))
    head = p.add("Header", card, rect((0.5, 1), (0, -36), (520, 110), (0.5, 1)), image(LAVENDER, BAR, raycast=False))
    add_label(p, head, "设置", 64, "settings_title", color=WHITE)
    close = add_button(p, card, "CloseButton", rect((1, 1), (-28, -28), (110, 110), (1, 1)), CORAL, "×", 80,
                       sprite=CIRCLE)
    # Over a level the dialog is the pause, and says so (SettingPanel shows it while time stands still).
    paused = p.add("PausedNotice", card, rect((0, 1), (40, -50), (230, 84), (0, 1)), image(YELLOW, BAR, raycast=False),
                   active=False)
    add_label(p, paused, "已暂停", 42, "paused", color=INK)

    def add_row(i, name, text, key):
        row = p.add(name + "Row", card, rect((0.5, 1), (0, SETTINGS_ROW_Y[i]), (960, 100), (0.5, 0.5)),
                    image(SKY_LIGHT, BAR, raycast=False))
        add_label(p, row, text, 52, key, rect((0, 0.5), (60, 0), (340, 100), (0, 0.5)), INK, "MiddleLeft")
        return row

    def add_switch(i, name, text, key):
        row = add_row(i, name, text, key)
        sw = p.add(name + "Switch", row, rect((1, 0.5), (-170, 0), (200, 100), (1, 0.5)),
                   image(MINT, "UI/switch_on"), {"$type": "Button"})
        state = p.add(name + "State", row, rect((1, 0.5), (-40, 0), (110, 100), (1, 0.5)),
                      label("开", 52, INK, "MiddleCenter"))
        return sw, state

    rows = {"Music": add_switch(0, "Music", "音乐", "settings_music"),
            "Sound": add_switch(1, "Sound", "音效", "settings_sound")}
    # Camera speed: a pip for each step between a slower and a faster button.
    cam = add_row(2, "CameraSpeed", "镜头速度", "settings_camera_speed")
    slower = add_button(p, cam, "SlowerButton", rect((1, 0.5), (-431, 0), (96, 96), (1, 0.5)), LAVENDER, "−", 64,
                        sprite=CIRCLE)
    pips = p.add("Pips", cam, rect((1, 0.5), (-156, 0), (259, 40), (1, 0.5)))
    pip_ids = [p.add("Pip%d" % (k + 1), pips, rect((0, 0.5), (k * 33, 0), (28, 28), (0, 0.5)),
                     image("#DCD3F0", CIRCLE, raycast=False)) for k in range(SENSITIVITY_STEPS)]
    faster = add_button(p, cam, "FasterButton", rect((1, 0.5), (-40, 0), (96, 96), (1, 0.5)), LAVENDER, "+", 64,
                        sprite=CIRCLE)
    full = add_switch(3, "FullScreen", "全屏", "settings_fullscreen")
    keys_row = add_row(4, "Controls", "操作按键", "settings_controls")
    controls_btn = add_button(p, keys_row, "ControlsButton", rect((1, 0.5), (-30, 0), (240, 96), (1, 0.5)), LAVENDER,
                              "查看", 44, "settings_controls_open")

    reset = add_button(p, card, "ResetButton", rect((0.5, 0), (-215, 60), (390, 120), (0.5, 0)), MINT, "回到起点",
                       50, "hud_reset")
    under = add_button(p, card, "MenuButton", rect((0.5, 0), (215, 60), (390, 120), (0.5, 0)), PINK, "返回主菜单",
                       50, "settings_to_menu")
    controls = controls_panel(p, root)
    p.objects[root - 1]["components"].append({
        "$type": "SettingPanel", "closeSettingBtn": close, "controlsBtn": controls_btn, "controlsPanel": controls,
        "voiceSwtichBtn": rows["Music"][0], "voiceSwtichText": rows["Music"][1],
        "soundSwtichBtn": rows["Sound"][0], "soundSwtichText": rows["Sound"][1],
        "swtichDefaultSprite": "UI/switch_off", "swtichSelectSprite": "UI/switch_on", "underBtn": under,
        "cameraSlowerBtn": slower, "cameraFasterBtn": faster, "cameraSpeedPips": pip_ids,
        "fullScreenSwitchBtn": full[0], "fullScreenSwitchText": full[1], "pausedNotice": paused})
    return p, {"card": card, "reset": reset, "under": under, "rows": [rows["Music"], rows["Sound"]]}


# ---------------------------------------------------------------------------------------------
def hint_panel(p, parent):
    root = add_dim(p, "GameHintPanel", parent)
    # From the bottom: the button (56-180), the text (200-360, two lines of 54 with room
    # to spare), the picture (380-710) and the header; the widest hint takes one line.
    card = add_card(p, root, (1040, 880))
    head = p.add("Header", card, rect((0.5, 1), (0, -36), (400, 104), (0.5, 1)), image(PINK, BAR, raycast=False))
    add_label(p, head, "提示", 60, "hint_title", color=WHITE)
    frame = p.add("PictureFrame", card, rect((0.5, 1), (0, -170), (560, 330), (0.5, 1)),
                  image(SKY_LIGHT, PANEL, sliced=True, raycast=False))
    # The hint pictures are 16:10 and drawn in their own colours: the image keeps that shape and is
    # left untinted. Until a hint brings its own, the start hint's picture stands in.
    img = p.add("HintImage", frame, rect((0.5, 0.5), (0, 0), (496, 310)),
                image(WHITE, "HintSprite/开始引导", raycast=False))
    text = p.add("HintText", card, rect((0.5, 0), (0, 280), (940, 160), (0.5, 0.5)),
                 label("", 54, INK, "MiddleCenter", overflow=False, spacing=1.1))
    confirm = add_button(p, card, "ConfirmButton", rect((0.5, 0), (0, 56), (380, 124), (0.5, 0)), MINT, "确定", 56,
                         "hint_confirm", first=True)
    final = add_button(p, card, "RewardButton", rect((0.5, 0), (0, 56), (520, 124), (0.5, 0)), YELLOW,
                       "前往奖励地图", 52, "hint_to_reward_map", text_color=INK, active=False, first=True)
    p.objects[root - 1]["components"].append({"$type": "GameHintPanel", "confrimBtn": confirm, "finalConfrim": final,
                                              "hintText": text, "hintImg": img})
    return root


def lock_panel(p, parent, hud):
    root = add_dim(p, "LockHintPanel", parent)
    card = add_card(p, root, (960, 580))
    head = p.add("Header", card, rect((0.5, 1), (0, -36), (560, 104), (0.5, 1)), image(LAVENDER, BAR, raycast=False))
    add_label(p, head, "传送门未开启", 56, "lock_title", color=WHITE)
    p.add("Lock", card, rect((0.5, 1), (0, -150), (150, 150), (0.5, 1)), image(WHITE, "UIArt/Icons/Lock", raycast=False))
    add_label(p, card, "找到魔方就能打开这扇传送门", 50, "lock_text", rect((0.5, 0.5), (0, -55), (880, 90)), name="Text")
    add_button(p, card, "CloseButton", rect((0.5, 0), (0, 50), (380, 124), (0.5, 0)), MINT, "知道了", 56,
               "lock_close", calls=[call(hud, "CloseLockHintPanel")], first=True)
    return root


def death_panel(p, parent):
    root = add_dim(p, "DeathHintPanel", parent)
    card = add_card(p, root, (1000, 800))
    head = p.add("Header", card, rect((0.5, 1), (0, -36), (420, 110), (0.5, 1)), image(CORAL, BAR, raycast=False))
    add_label(p, head, "哎呀！", 64, "death_title", color=WHITE)
    text = p.add("HintText", card, rect((0.5, 1), (0, -300), (900, 180), (0.5, 0.5)),
                 label("挑战失败！\n是否重新挑战并激活无限跳跃？", 54, INK, "MiddleCenter", overflow=False, spacing=1.25))
    # Shown when the video button is hidden (a lost chase): a bean where the button would be.
    # Sized to hide wholly behind the video button when that shows.
    p.add("Bean", card, rect((0.5, 0), (0, 218), (150, 150), (0.5, 0)), image(WHITE, "UIArt/Loading/Bean_2", raycast=False))
    confirm = add_button(p, card, "VideoButton", rect((0.5, 0), (0, 220), (620, 140), (0.5, 0)), YELLOW, "看视频复活",
                         56, "death_video", text_color=INK, sub="+15秒 无限跳跃", sub_key="death_video_buff")
    cancel = add_button(p, card, "CancelButton", rect((0.5, 0), (0, 56), (400, 120), (0.5, 0)), LAVENDER, None,
                        first=True)
    cancel_text = p.add("Label", cancel, rect((0.5, 0.5), (0, 4), (0, 0)), label("取消", 52, WHITE))
    p.objects[root - 1]["components"].append({"$type": "DeathHintPanel", "hintText": text, "confirmBtn": confirm,
                                              "cancelBtn": cancel, "cancelText": cancel_text})
    return root


def stick(p, parent, name, kind, active):
    area = p.add(name, parent, rect((0, 0), (0, 0), (760, 640), (0, 0)), image(CLEAR), active=active)
    bg = p.add("Background", area, rect((0.5, 0.5), (-20, -40), (330, 330)), image("#FFFFFF8C", CIRCLE))
    p.add("Ring", bg, stretch(26), image("#FFFFFF59", CIRCLE, raycast=False))
    handle = p.add("Handle", bg, rect((0.5, 0.5), (0, 0), (150, 150)), image(PINK, CIRCLE, raycast=False))
    p.add("Shine", handle, rect((0.5, 0.5), (-18, 22), (56, 56)), image("#FFFFFF80", CIRCLE, raycast=False))
    p.objects[area - 1]["components"].extend([{"$type": kind, "handleRange": 1, "deadZone": 0.05,
                                               "background": bg, "handle": handle}, {"$type": "CanvasGroup"}])
    return area


# The prompts for keys and mouse, and for a pad: (key cap, the actions it names, text, text key). A cap
# that names actions shows the keys bound to them now; a pad's are fixed.
KEY_PROMPTS = [("W A S D", ["move_up", "move_left", "move_down", "move_right"], "移动", "prompt_move"),
               ("Q E", ["look_left", "look_right"], "镜头 · 右键拖动", "prompt_camera_keys"),
               ("Space", ["jump"], "跳跃", "hud_jump"),
               ("R", ["reset"], "回到起点", "hud_reset"),
               ("Esc", ["back"], "暂停", "prompt_pause")]
PAD_PROMPTS = [("LS", None, "移动", "prompt_move"),
               ("RS", None, "转动镜头", "prompt_camera"),
               ("A", None, "跳跃", "hud_jump"),
               ("Y", None, "回到起点", "hud_reset"),
               ("Start", None, "暂停", "prompt_pause")]


def prompts(p, parent, name, rows, pos=(40, 40)):
    """One device's prompts, a column of small pills at the lower left where a finger's stick is drawn."""
    step = 82
    group = p.add(name, parent, rect((0, 0), pos, (560, step * len(rows)), (0, 0)), active=False)
    for i, (cap, actions, text, key) in enumerate(rows):
        row = p.add("Row%d" % (i + 1), group, rect((0, 1), (0, -i * step), (560, 72), (0, 1)),
                    image("#FFFFFFD9", BAR, raycast=False))
        box = p.add("Cap", row, rect((0, 0.5), (8, 0), (196, 58), (0, 0.5)), image(INK, BAR, raycast=False))
        cap_label = p.add("KeyCap", box, rect((0.5, 0.5), (0, 2), (0, 0)), label(cap, 32, WHITE))
        if actions:
            p.objects[cap_label - 1]["components"].append({"$type": "ControlPrompt", "actions": actions})
        add_label(p, row, text, 32, key, rect((0, 0.5), (222, 0), (320, 60), (0, 0.5)), INK, "MiddleLeft")
    return group



def controller_panel(settings):
    p = Prefab()
    hud = p.add("ControllerPanel", None, stretch())
    look = p.add("LookPad", hud, rect((1, 0.5), (0, 0), (1152, 1080), (1, 0.5)), image(CLEAR),
                 {"$type": "LookJoystick", "shootDownEvent": [], "shootUpEvent": [], "gravyDownEvent": [],
                  "gravyUpEvent": []})
    fixed = stick(p, hud, "FixedMoveStick", "FixedJoystick", True)
    floating = stick(p, hud, "FloatMoveStick", "FloatingJoystick", False)

    # Top left: the bean score, and the infinite-jump badge under it.
    score = p.add("PeaScore", hud, rect((0, 1), (40, -36), (440, 120), (0, 1)), image("#FFFFFFE6", BAR, raycast=False))
    bean = p.add("BeanIcon", score, rect((0, 0.5), (14, 0), (92, 92), (0, 0.5)), image(PINK, CIRCLE, raycast=False))
    p.add("Shine", bean, rect((0.5, 0.5), (-12, 14), (32, 32)), image("#FFFFFF99", CIRCLE, raycast=False))
    add_label(p, score, "糖豆", 36, "hud_score", rect((0, 0.5), (120, 0), (100, 80), (0, 0.5)), PINK_DARK, "MiddleLeft")
    # The level writes "score/full" into one label while the level is open (and the bare
    # score once it is cleared); the full score's own label stays hidden so it is not shown twice.
    now = p.add("NowScore", score, rect((0, 0.5), (230, 0), (200, 90), (0, 0.5)),
                label("0", 60, INK, "MiddleLeft"))
    full = p.add("FullScore", score, rect((0, 0.5), (330, 0), (110, 90), (0, 0.5)),
                 label("0", 60, INK, "MiddleLeft"), active=False)
    badge = p.add("InfiJumpBadge", hud, rect((0, 1), (40, -176), (300, 120), (0, 1)), image(YELLOW, BAR, raycast=False),
                  active=False)
    buff = p.add("InfiJumpTime", badge, stretch(), label("剩余时间\n15s", 38, INK, spacing=1.05))

    # Top centre: the countdown.
    # One object for the pill and its text, so hiding the label (a cleared level) hides the pill too.
    count = p.add("CountDown", hud, rect((0.5, 1), (0, -36), (560, 116), (0.5, 1)), image("#FFFFFFE6", BAR, raycast=False),
                  label("倒计时  03:00", 58, INK))

    # Top right: put-back and settings.
    setting_btn = add_button(p, hud, "SettingButton", rect((1, 1), (-36, -24), (140, 140), (1, 1)), LAVENDER,
                             sprite=CIRCLE)
    p.add("Gear", setting_btn, rect((0.5, 0.5), (0, 0), (104, 104)), image(WHITE, "UIArt/Icons/Settings", raycast=False))
    reset = add_button(p, hud, "ResetButton", rect((1, 1), (-200, -36), (280, 116), (1, 1)), MINT, "回到起点", 46,
                       "hud_reset")

    # Right side: the two video rewards above the jump button.
    infi = add_button(p, hud, "InfiJumpButton", rect((1, 0), (-40, 560), (300, 132), (1, 0)), YELLOW, "无限跳跃", 46,
                      "hud_infinite_jump", text_color=INK, sub="看视频免费领", sub_key="hud_video_free")
    get_pea = add_button(p, hud, "GetPeaButton", rect((1, 0), (-40, 410), (300, 132), (1, 0)), PINK, "糖豆雨", 46,
                         "hud_bean_shower", sub="看视频免费领", sub_key="hud_video_free")
    jump = p.add("JumpButton", hud, rect((1, 0), (-70, 70), (290, 290), (1, 0)), image(YELLOW, CIRCLE),
                 {"$type": "Button"},
                 {"$type": "EventTrigger", "onPointerDown": [call(hud, "JumpBtnDown")], "onPointerUp": [],
                  "onPointerClick": [], "onPointerExit": []}, {"$type": "CanvasGroup"})
    p.add("Ring", jump, stretch(18), image("#FFFFFF55", CIRCLE, raycast=False))
    add_label(p, jump, "跳跃", 72, "hud_jump", rect((0.5, 0.5), (0, 4), (0, 0)), INK)

    # What keys and a pad do, in place of the touch controls' pictures while one of them is in use.
    key_prompts = prompts(p, hud, "KeyPrompts", KEY_PROMPTS)
    pad_prompts = prompts(p, hud, "PadPrompts", PAD_PROMPTS)

    # Speed tuning for the developer: hidden in the shipped layout.
    tune = p.add("SpeedTuning", hud, rect((0, 0.5), (40, 120), (230, 260), (0, 0.5)),
                 image("#FFFFFFB3", PANEL, sliced=True), active=False)
    test = p.add("TestText", tune, rect((0.5, 1), (0, -20), (210, 90), (0.5, 1)), label("移速参数\n6", 32, INK))
    add_button(p, tune, "SpeedUp", rect((0.5, 0), (-52, 20), (96, 96), (0.5, 0)), MINT, "+", 60,
               calls=[call(hud, "ChangePlayerSpeed", "1")])
    add_button(p, tune, "SpeedDown", rect((0.5, 0), (52, 20), (96, 96), (0.5, 0)), CORAL, "-", 60,
               calls=[call(hud, "ChangePlayerSpeed", "-1")])

    # The dialogs, over everything else.
    sp = p.add("SettingPanel", hud, None, prefab="UI/SettingPanel", active=False)
    hint = hint_panel(p, hud)
    lock = lock_panel(p, hud, hud)
    death = death_panel(p, hud)
    # A lost focus stops the game as the settings dialog does; this says so over everything.
    notice = p.add("PausedNotice", hud, stretch(), image(DIM, raycast=False), active=False)
    pill = p.add("Pill", notice, rect((0.5, 0.5), (0, 0), (520, 150)), image(WHITE, BAR, raycast=False))
    add_label(p, pill, "已暂停", 72, "paused", color=INK)
    p.objects[hud - 1]["components"].append({
        "$type": "ControllerPanel", "thisType": "ControllerPanel", "nowJoyType": "固定摇杆",
        "fixedMoveJoy": fixed, "floatMoveJoy": floating, "rotJoystick": look, "peaScoreObjs": score,
        "peaNowScoreText": now, "peaFullScoreText": full, "infinityJumpTimeText": buff, "infiJumpBtn": infi,
        "getPeaBtn": get_pea, "resetBtn": reset, "resetBtnInSetting": "%d/%d" % (sp, settings["reset"]),
        "settingBtn": setting_btn, "settingPanel": sp, "countDownText": count, "hintPanel": hint,
        "LockHintPanel": lock, "deathHintPanel": death, "vedioPeas": {"prefab": "UI/VideoPeas"},
        "vedioPeaInsY": 6, "testText": test, "pausedNotice": notice,
        "touchPictures": [fixed, floating, jump],
        "keyPrompts": key_prompts, "padPrompts": pad_prompts})
    return p


def video_peas():
    """The beans of one bean-shower reward: a ring of singles round a big one, dropped from above."""
    import math
    p = Prefab()
    root = p.add("VideoPeas", None, None)
    p.add("Pea0", root, None, prefab="Props/MaxPea")
    for i in range(10):
        a = 2 * math.pi * i / 10
        p.objects.append({"id": len(p.objects) + 1, "prefab": "Props/SinglePea", "name": "Pea%d" % (i + 1),
                          "parent": root, "position": [round(2.2 * math.cos(a), 3), 0, round(2.2 * math.sin(a), 3)]})
    return p


def add_channel_buttons(p, parent):
    """The host's channel buttons: each hides itself unless the channel calls for it (ButtonMgr).
    Along the bottom-left, in the order that leaves no gap on any channel (quit is always shown,
    privacy on all but two, customer service only where privacy is, more games only where both
    are); the language button, shown on its own channel, sits in the top bar beside Back."""
    for i, (name, kind, text, key) in enumerate([
            ("ExitButton", "EXIT", "退出游戏", "btn_exit"), ("PrivacyButton", "YINSI", "隐私政策", "btn_privacy"),
            ("ServiceButton", "KEFU", "联系客服", "btn_service"), ("MoreGamesButton", "MOREGAME", "更多游戏",
                                                                   "btn_more_games")]):
        b = add_button(p, parent, name, rect((0, 0), (40 + i * 296, 12), (280, 96), (0, 0)), "#FFFFFFD9", text, 32,
                       key, text_color=INK, sprite=BAR)
        p.objects[b - 1]["components"].append({"$type": "ButtonMgr", "btnName": kind})
    lang = add_button(p, parent, "LanguageButton", rect((0, 1), (284, -43), (320, 104), (0, 1)), "#FFFFFFD9",
                      "语言：中文", 38, "btn_lang", text_color=INK, sprite=BAR)
    button = next(c for c in p.objects[lang - 1]["components"] if c["$type"] == "Button")
    button["onClick"] = [call(lang, "changeLang")]
    p.objects[lang - 1]["components"].append({"$type": "ButtonMgr", "btnName": "LANG"})


# ---------------------------------------------------------------------------------------------
def main_menu_panel(settings):
    p = Prefab()
    menu = p.add("MainMenuPanel", None, stretch())
    add_backdrop(p, menu)
    # The drawn title, as on the start screen, small enough to stay clear of the coin badge and the cards.
    p.add("Title", menu, rect((0.5, 1), (0, -146), (400, 164), (0.5, 1)), image(WHITE, "UIArt/Title_zh", raycast=False),
          {"$type": "LocalizationImage", "zh": "UIArt/Title_zh", "en": "UIArt/Title"})
    back = add_button(p, menu, "ReturnButton", rect((0, 1), (40, -40), (220, 110), (0, 1)), LAVENDER, "返回", 50,
                      "menu_back")
    coin = add_coin_badge(p, menu, rect((1, 1), (-504, -40), (380, 104), (1, 1)))
    add_coin = add_button(p, menu, "AddCoinButton", rect((1, 1), (-200, -40), (280, 104), (1, 1)), MINT, "免费金币",
                          44, "menu_free_coins")
    # A gear on the disc says settings in any language (a word never quite fitted inside it).
    setting_btn = add_button(p, menu, "SettingButton", rect((1, 1), (-36, -24), (140, 140), (1, 1)), LAVENDER,
                             sprite=CIRCLE)
    p.add("Gear", setting_btn, rect((0.5, 0.5), (0, 0), (104, 104)), image(WHITE, "UIArt/Icons/Settings", raycast=False))
    cards = []
    for i, (name, title, tkey, desc, dkey, color, icon) in enumerate([
            ("PeaMapCard", "糖豆乐园", "menu_level_peamap", "穿过传送门，在倒计时结束前收集糖豆",
             "menu_level_peamap_desc", PINK, "HintSprite/解锁隐藏地图"),
            ("PeaMap2Card", "糖豆收集", "menu_level_peamap2", "一条充满机关的收集之路", "menu_level_peamap2_desc", MINT,
             "HintSprite/开始引导"),
            ("RaceCard", "糖豆竞速", "menu_level_race", "和对手赛跑，冲过终点", "menu_level_race_desc", LAVENDER,
             "HintSprite/独木桥提示")]):
        card = p.add(name, menu, rect((0.5, 0.5), ((i - 1) * 560, -100), (500, 560)), image(WHITE, PANEL, sliced=True),
                     {"$type": "Button"})
        top = p.add("Band", card, {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                   "anchoredPosition": [0, -16], "sizeDelta": [-32, 220]},
                    image(color, PANEL, sliced=True, raycast=False))
        # Each level's own picture (16:10, drawn in its own colours), framed by the card's band.
        p.add("Picture", top, rect((0.5, 0.5), (0, 0), (320, 200)), image(WHITE, icon, raycast=False))
        add_label(p, card, title, 60, tkey, rect((0.5, 1), (0, -290), (0, 0)), INK, name="Title")
        add_label(p, card, desc, 34, dkey, rect((0.5, 1), (0, -335), (420, 90), (0.5, 1)), "#7D6A8C",
                  overflow=False, name="Desc")
        play = p.add("Play", card, rect((0.5, 0), (0, 30), (300, 80), (0.5, 0)), image(color, BAR, raycast=False))
        add_label(p, play, "开始游戏", 40, "menu_start", color=WHITE)
        cards.append(card)
    add_channel_buttons(p, menu)
    sp = p.add("SettingPanel", menu, None, prefab="UI/SettingPanel", active=False, overrides={
        # The menu's dialog has only the settings rows: no put-back, and its back button leads nowhere.
        str(settings["card"]): {"components": [{"$type": "RectTransform", "sizeDelta": [1140, 730]}]},
        str(settings["reset"]): {"active": False},
        str(settings["under"]): {"active": False},
    })
    p.objects[menu - 1]["components"].append({
        "$type": "MainMenuPanel", "thisType": "MainMenuPanel", "settingBtn": setting_btn, "addCoinBtn": add_coin,
        "startPeaBtn": cards[0], "startPea2Btn": cards[1], "randonmGameBtn": cards[2], "coinText": coin,
        "settingPanel": sp, "returnBtn": back})
    return p


def new_menu_panel():
    p = Prefab()
    menu = p.add("NewMenuPanel", None, stretch())
    add_backdrop(p, menu)
    # The drawn title in the player's language, over the finish arch and clear of the front bean's
    # face below the button (1024x420 pictures).
    p.add("Logo", menu, rect((0.5, 0.5), (0, 250), (980, 402)), image(WHITE, "UIArt/Title_zh", raycast=False),
          {"$type": "LocalizationImage", "zh": "UIArt/Title_zh", "en": "UIArt/Title"})
    start = add_button(p, menu, "StartButton", rect((0.5, 0.5), (0, -40), (600, 170)), YELLOW, "开始游戏", 76,
                       "menu_start", text_color=INK, first=True)
    reward = p.add("ClickReward", menu, rect((0.5, 0), (0, 50), (1000, 210), (0.5, 0)),
                   image("#FFFFFFD9", PANEL, sliced=True), active=False)
    add_label(p, reward, "快速点击，领取惊喜！", 44, "menu_tap_reward", rect((0.5, 1), (-80, -50), (0, 0)),
              name="Prompt")
    p.add("Track", reward, rect((0, 0), (50, 50), (700, 54), (0, 0)), image("#EADFF5", BAR, raycast=False))
    fill = p.add("Fill", reward, rect((0, 0), (50, 50), (700, 54), (0, 0)),
                 image(PINK, BAR, raycast=False, imageType="Filled", fillMethod="Horizontal", fillAmount=0))
    tap = add_button(p, reward, "TapButton", rect((1, 0.5), (-40, 0), (170, 170), (1, 0.5)), PINK_DARK, "点击", 52,
                     "menu_tap", sprite=CIRCLE)
    p.objects[reward - 1]["components"].extend([
        {"$type": "Animation", "clip": "UI/TapPulse", "playAutomatically": False},
        {"$type": "ClickRewardPanel", "playAnim": reward, "sliderValue": fill, "clickBtn": tap}])
    # A bubble at the corner opens the tap-to-fill bar.
    gift = add_button(p, menu, "GiftButton", rect((1, 0), (-60, 60), (150, 150), (1, 0)), CORAL, None,
                      sprite=CIRCLE, calls=[call(reward, "OpenPanel")])
    p.add("Bean", gift, rect((0.5, 0.5), (0, 0), (110, 110)), image(WHITE, "UI/Loading/bean_2", raycast=False))
    # The game's mute switch, mirroring the gift bubble in the lower-left corner: the speaker while
    # sound is on, a struck-through one in its place while the game is silent (the start scene binds
    # them to the music manager).
    for name, color, icon, active in [("SoundOnButton", MINT, "UIArt/Icons/SoundOn", True),
                                      ("SoundOffButton", "#C9C2D6", "UIArt/Icons/SoundOff", False)]:
        speaker = add_button(p, menu, name, rect((0, 0), (60, 60), (150, 150), (0, 0)), color, None, sprite=CIRCLE,
                             active=active)
        p.add("Icon", speaker, rect((0.5, 0.5), (0, 0), (110, 110)), image(WHITE, icon, raycast=False))
    p.objects[menu - 1]["components"].append({"$type": "NewMenuPanel", "thisType": "NewMenuPanel", "startBtn": start,
                                              "reward": reward})
    return p


def result_panel(clear):
    p = Prefab()
    kind = "GameClearPanel" if clear else "GameOverPanel"
    root = p.add(kind, None, stretch())
    add_backdrop(p, root, "#FFE3EF" if clear else "#E3E0FF", "#FFF3F8" if clear else "#F1EFFF")
    coin = add_coin_badge(p, root, rect((1, 1), (-356, -40), (380, 104), (1, 1)))
    add_coin = add_button(p, root, "AddCoinButton", rect((1, 1), (-40, -40), (300, 104), (1, 1)), MINT, "免费金币", 44,
                          "result_free_coins")
    card = add_card(p, root, (1100, 760), (0, -40))
    head = p.add("Header", card, rect((0.5, 1), (0, 60), (640, 150), (0.5, 1)),
                 image(YELLOW if clear else LAVENDER, BAR, raycast=False))
    add_label(p, head, "挑战成功" if clear else "挑战失败", 84, "clear_title" if clear else "over_title",
              color=INK if clear else WHITE)
    comp = {"$type": kind, "thisType": kind, "coinText": coin, "addCoinBtn": add_coin}
    if clear:
        add_label(p, card, "获得金币", 48, "clear_reward", rect((0.5, 1), (0, -185), (0, 0)), "#7D6A8C",
                  name="RewardLabel")
        pile = p.add("Reward", card, rect((0.5, 1), (0, -300), (460, 130), (0.5, 0.5)),
                     image(SKY_LIGHT, BAR, raycast=False))
        icon = p.add("Coin", pile, rect((0, 0.5), (20, 0), (100, 100), (0, 0.5)), image(YELLOW, CIRCLE, raycast=False))
        add_coin_face(p, icon)
        num = p.add("RewardNum", pile, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                        "anchoredPosition": [50, 0], "sizeDelta": [-140, 0]},
                    label("200", 84, PINK_DARK))
        double = add_button(p, card, "DoubleButton", rect((0.5, 1), (0, -450), (560, 140), (0.5, 0.5)), YELLOW,
                            "双倍领取", 58, "clear_double", text_color=INK, sub="看视频免费领", sub_key="hud_video_free")
        comp.update({"rewardNum": 200, "rewardNumText": num, "doubleRewardBtn": double})
    else:
        face = p.add("Face", card, rect((0.5, 1), (0, -150), (260, 260), (0.5, 1)),
                     image(WHITE, "UIArt/Loading/Bean_2", raycast=False))
        del face
        add_label(p, card, "时间到了！再试一次吧", 56, "over_text", rect((0.5, 1), (0, -470), (0, 0)), INK, name="Text")
    retry = add_button(p, card, "TryAgainButton", rect((0.5, 0), (-250, 60), (440, 130), (0.5, 0)), MINT, "再来一次",
                       56, "result_retry", first=True)
    back = add_button(p, card, "BackToMenuButton", rect((0.5, 0), (250, 60), (440, 130), (0.5, 0)), PINK,
                      "返回主菜单", 56, "result_menu")
    comp.update({"tryAgainBtn": retry, "backToMenuBtn": back})
    p.objects[root - 1]["components"].append(comp)
    return p


def loading_panel():
    p = Prefab()
    root = p.add("LoadingPanel", None, stretch())
    add_backdrop(p, root, "#DCD3FF", "#EFEAFF")
    anim = p.add("ShowAnim", root, rect((0.5, 0.5), (0, 110), (400, 400)),
                 {"$type": "Animation", "clip": "UI/LoadingBean", "playAutomatically": False})
    # The drawn bean bounces, with its shadow and a candy circling it, in the frames themselves.
    bean = p.add("Bean", anim, rect((0.5, 0), (0, 0), (400, 400), (0.5, 0)),
                 image(WHITE, "UIArt/Loading/Bean_0", raycast=False))
    add_label(p, root, "加载中…", 72, "loading_text", rect((0.5, 0.5), (0, -240), (0, 0)), INK, name="Text")
    add_label(p, root, "小提示：按住摇杆转动方向，点击跳跃越过陷阱", 40, "loading_tip",
              rect((0.5, 0), (0, 90), (0, 0)), "#7D6A8C", name="Tip")
    p.objects[anim - 1]["components"].append({
        "$type": "LoadingShowAnim", "mainShowImg": bean, "thisAnim": anim,
        "showSprites": ["UIArt/Loading/Bean_%d" % i for i in range(8)]})
    p.objects[root - 1]["components"].append({"$type": "LoadingPanel", "thisType": "LoadingPanel", "anim": anim,
                                              "exWaitTime": 0.5})
    return p


def host_stand_in():
    """What a phone's host would show, drawn over every panel when the host is the desktop's stand-in:
    the rewarded video playing (its seconds counting down over the dimmed game) and the privacy text."""
    p = Prefab()
    root = p.add("HostStandIn", None, stretch())
    video = p.add("VideoOverlay", root, stretch(), image("#1C1230C8"), active=False)
    card = add_card(p, video, (860, 470))
    head = p.add("Header", card, rect((0.5, 1), (0, -36), (560, 104), (0.5, 1)), image(YELLOW, BAR, raycast=False))
    add_label(p, head, "正在播放视频", 54, "video_playing", color=INK)
    disc = p.add("Seconds", card, rect((0.5, 0.5), (0, -10), (170, 170)), image(PINK, CIRCLE, raycast=False))
    seconds = add_label(p, disc, "3", 96, None, rect((0.5, 0.5), (0, 4), (0, 0)), WHITE, name="SecondsText")
    add_label(p, card, "看完即可领取奖励", 40, "video_reward_after", rect((0.5, 0), (0, 70), (0, 0)), "#7D6A8C",
              name="Note")
    privacy = add_dim(p, "PrivacyPanel", root)
    pcard = add_card(p, privacy, (1300, 700))
    phead = p.add("Header", pcard, rect((0.5, 1), (0, -36), (480, 104), (0.5, 1)), image(LAVENDER, BAR, raycast=False))
    add_label(p, phead, "隐私政策", 56, "btn_privacy", color=WHITE)
    for i in range(3):
        add_label(p, pcard, PRIVACY[i], 46, "privacy_text_%d" % (i + 1), rect((0.5, 1), (0, -220 - 80 * i), (0, 0)),
                  name="Line%d" % (i + 1))
    close = add_button(p, pcard, "CloseButton", rect((0.5, 0), (0, 56), (380, 124), (0.5, 0)), MINT, "知道了", 56,
                       "lock_close", first=True)
    p.objects[root - 1]["components"].append({"$type": "HostStandIn", "videoOverlay": video,
                                              "videoSecondsText": seconds, "privacyPanel": privacy,
                                              "privacyCloseBtn": close})
    return p


# The privacy text in place of a host's page: what the game keeps, and where.
PRIVACY = ["本游戏不收集任何个人信息。", "金币、声音开关和语言只保存在这台设备上。", "游戏不联网，也不与任何人分享数据。"]


def ui_root():
    """The panel manager with its UI camera and the canvas holding every panel."""
    p = Prefab()
    root = p.add("UI", None, None)
    cam = p.add("UICamera", root, None)
    p.objects[cam - 1]["components"] = [
        # Layer 5 only: the panels draw in its UI pass; a menu backdrop may put 3D objects on layer 5.
        {"$type": "Camera", "depth": 1, "clearFlags": "Depth", "orthographic": True, "orthographicSize": 5,
         "cullingMask": 32},
        {"$type": "AudioListener"}]
    canvas = p.add("Canvas", root, None)
    p.objects[canvas - 1]["components"] = [
        {"$type": "RectTransform"},
        {"$type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": cam, "planeDistance": 1},
        {"$type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
         "screenMatchMode": "Expand"}]
    ids = {}
    for kind in ["NewMenuPanel", "MainMenuPanel", "LoadingPanel", "GameOverPanel", "GameClearPanel",
                 "ControllerPanel"]:
        ids[kind] = p.add(kind, canvas, None, prefab="UI/" + kind)
    # Last, so it lies over whatever panel is open.
    p.add("HostStandIn", canvas, None, prefab="UI/HostStandIn")
    # On an upright screen the game keeps to a landscape band; this canvas spans the bars around it.
    upright = p.add("UprightCanvas", root, None)
    p.objects[upright - 1]["components"] = [
        {"$type": "RectTransform"},
        {"$type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 10, "spansScreen": True},
        {"$type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
         "screenMatchMode": "Expand"}]
    pill = p.add("Notice", upright, rect((0.5, 1), (0, -300), (980, 230)), image(WHITE, PANEL, sliced=True, raycast=False),
                 active=False)
    p.add("Turn", pill, rect((0, 0.5), (40, 0), (130, 130), (0, 0.5)), image(LAVENDER, CIRCLE, raycast=False))
    add_label(p, pill, "↻", 84, None, rect((0, 0.5), (105, 4), (0, 0)), WHITE, name="TurnArrow")
    add_label(p, pill, "横过手机，或把窗口拉宽", 42, "upright_turn", rect((0.5, 0.5), (70, 32), (0, 0)), name="Line1")
    add_label(p, pill, "画面会更大", 38, "upright_bigger", rect((0.5, 0.5), (70, -38), (0, 0)), "#7D6A8C", name="Line2")
    p.objects[upright - 1]["components"].append({"$type": "UprightNotice", "minAspect": 1, "notice": pill})
    p.objects[root - 1]["components"] = [{
        "$type": "PanelManager", "defaultPanel": "NewMenuPanel", "canvas": canvas, "UICamera": cam,
        "mainMenuPanel": ids["MainMenuPanel"], "controllerPanel": ids["ControllerPanel"],
        "loadingPanel": ids["LoadingPanel"], "gameOverPanel": ids["GameOverPanel"],
        "gameClearPanel": ids["GameClearPanel"]}]
    return p


def build():
    settings, sids = setting_panel()
    return {
        "SettingPanel": settings,
        "ControllerPanel": controller_panel(sids),
        "VideoPeas": video_peas(),
        "MainMenuPanel": main_menu_panel(sids),
        "NewMenuPanel": new_menu_panel(),
        "GameClearPanel": result_panel(True),
        "GameOverPanel": result_panel(False),
        "LoadingPanel": loading_panel(),
        "HostStandIn": host_stand_in(),
        "UIRoot": ui_root(),
    }


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    assets = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    folder = os.path.join(assets, "prefabs", "UI")
    os.makedirs(folder, exist_ok=True)
    stale = []
    for name, prefab in build().items():
        path = os.path.join(folder, name + ".json")
        text = prefab.text()
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for path in stale:
        print("uilayout: %s differs from its layout; run tools/uilayout/uilayout.py" % path, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
