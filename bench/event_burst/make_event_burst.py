#!/usr/bin/env python3
"""Writes the event burst that bench_event_routing replays: one server frame
per line, as the game server sends them to a character in the battle room
"arena" of "loc-1". The frames come from the templates below in a fixed,
seeded mix, so every run replays the same burst.

The benchmark replays the burst many times. So that each pass is news to the
client, every chat line's message id ends in a pass field of PASS_DIGITS
zeros and every frame's time begins with the year of the first pass: the
benchmark writes the pass number and the year of each pass over them before
it replays the burst again.

usage: make_event_burst.py OUTPUT [FRAMES]
"""

import json
import random
import sys
from datetime import datetime, timedelta, timezone

LOCATION = "loc-1"
ROOM = "arena"
PLAYER = "player-1"
START = datetime(2026, 1, 1, 12, 0, tzinfo=timezone.utc)
PASS_DIGITS = 6


def member(i):
    return {"player_id": f"p-{i}", "display_name": f"冒険者{i}", "icon_image_id": "icon-a",
            "icon_background_color": "#335577", "title": "見習い", "current_cp": 80, "max_cp": 100}


def action(i):
    return {"battle_id": "b-1", "actor_type": "player", "actor_id": f"p-{i % 4}",
            "actor_name": f"冒険者{i % 4}", "action_id": "attack", "action_name": "攻撃",
            "message": f"冒険者{i % 4}の攻撃！スライムに{10 + i}のダメージ", "target_type": "enemy",
            "target_id": "e-1", "target_name": "スライム", "damage": 10 + i, "element": "none",
            "occurred_at": (START + timedelta(seconds=i)).isoformat().replace("+00:00", "Z")}


def battle(status="active"):
    participants = [{"player_id": PLAYER if i == 0 else f"p-{i}", "display_name": f"冒険者{i}",
                     "current_cp": 70, "max_cp": 100, "status": "active", "logic_set_name": "基本ロジック"}
                    for i in range(4)]
    return {"battle_id": "b-1", "sub_location_id": ROOM, "target_id": "t-arena", "enemy_name": "スライム",
            "enemy_cp": 300, "enemy_max_cp": 500, "status": status, "participants": participants,
            "enemies": [{"enemy_id": "e-1", "name": "スライム"}],
            "action_log": [action(i) for i in range(20)]}


def location():
    return {"id": LOCATION, "name": "始まりの町", "description": "", "neighbor_location_ids": ["loc-2"],
            "targets": [{"id": "t-arena", "name": "闘技場", "target_type": "battle", "activity_type": "battle",
                         "available": True}]}


def room():
    return {"id": ROOM, "location_id": LOCATION, "target_id": "t-arena", "name": "闘技場",
            "activity_type": "battle"}


def scope(kind, **extra):
    value = {"type": kind, "location_id": LOCATION}
    value.update(extra)
    return value


def chat(n, kind):
    sender = f"p-{n % 20}"
    scopes = {
        "location": scope("location"),
        "sublocation": scope("sublocation", sub_location_id=ROOM),
        "friend": scope("friend", player_id=sender, target_player_id=PLAYER),
        "link_stone": scope("link_stone", link_stone_id="stone-1", player_ids=[PLAYER, "p-3"]),
        # A few groups of players present in the room, the player among them.
        "direct": scope("direct", player_ids=[PLAYER, sender, f"p-{(n % 3) + 20}"]),
    }
    payload = {"message_id": f"m-{n}-{'0' * PASS_DIGITS}", "player_id": sender, "display_name": f"冒険者{n % 20}",
               "text": f"こんにちは、{n}番目のメッセージです", "channel": kind, "icon_image_id": "icon-a"}
    return "chat.message", scopes[kind], payload


TEMPLATES = [
    (30, lambda n: chat(n, random.choice(["location", "sublocation", "friend", "link_stone", "direct"]))),
    (15, lambda n: ("presence.updated", random.choice([scope("location"), scope("sublocation", sub_location_id=ROOM)]),
                    {"members": [member(i) for i in range(20)]})),
    (5, lambda n: ("location.state", scope("location"),
                   {"location": location(), "members": [member(i) for i in range(20)]})),
    (5, lambda n: ("sublocation.state", scope("sublocation", sub_location_id=ROOM),
                   {"sub_location": room(), "members": [member(i) for i in range(4)]})),
    (15, lambda n: (random.choice(["battle.state", "battle.updated"]), scope("sublocation", sub_location_id=ROOM),
                    battle())),
    (25, lambda n: ("battle.action", scope("sublocation", sub_location_id=ROOM), action(n))),
    (5, lambda n: ("battle.completed", scope("sublocation", sub_location_id=ROOM),
                   {"battle": battle("victory"), "reward": {"experience": 40, "silver": 12, "items": []}})),
]


def frame(n, kind, event_scope, payload):
    at = (START + timedelta(milliseconds=n * 50)).isoformat(timespec="milliseconds").replace("+00:00", "Z")
    return json.dumps({"type": kind, "event_id": f"ev-{n}", "occurred_at": at, "scope": event_scope,
                       "payload": payload}, ensure_ascii=False, separators=(",", ":"))


def main():
    output = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 12000
    random.seed(20260101)
    weights = [w for w, _ in TEMPLATES]
    with open(output, "w", encoding="utf-8") as out:
        for n in range(count):
            _, make = random.choices(TEMPLATES, weights=weights)[0]
            out.write(frame(n, *make(n)) + "\n")


if __name__ == "__main__":
    main()
