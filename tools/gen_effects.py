#!/usr/bin/env python3
"""Writes the game's effect templates (particle emitters, labelled "effect") and their manifest.

Usage: tools/gen_effects.py [--out DIR]   (default: content/effects beside this script's folder)

The output is committed; a test proves a fresh run reproduces it. Tune an effect here, rerun, commit both.
"""
import argparse
import json
import os

parser = argparse.ArgumentParser()
parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "effects"))
out = parser.parse_args().out
os.makedirs(out, exist_ok=True)

def ps(**f):
    return {"type": "ParticleSystem", "fields": f}

def child(name, pos, *comps, rot=None):
    o = {"name": name, "position": list(pos), "components": list(comps)}
    if rot: o["rotation"] = rot
    return o

effects = {}

# A monster falls: a dark-red puff of smoke, pale sparks of its spirit rising, a ring on the ground.
effects["p_target_death"] = [
    child("Smoke", (0, 0.6, 0), ps(Duration=0.3, Bursts=[[0, 26]], Lifetime=[0.9, 1.5], Speed=[0.6, 1.6],
          Shape="sphere", Radius=0.35, StartSize=[0.5, 0.8], Sizes=[0.6, 1.4, 1.8], Drag=2.5, Velocity=[0, 0.6, 0],
          Colors=["#c03040e0", "#802030a0", "#40101800"], Blend="alpha", RandomRotation=True, MaxParticles=40)),
    child("Spirit", (0, 0.8, 0), ps(Duration=0.8, Rate=24, Bursts=[[0, 10]], Lifetime=[0.8, 1.2], Speed=[0.2, 0.5], Shape="circle",
          Radius=0.3, Velocity=[0, 1.8, 0], StartSize=[0.16, 0.26], Sprite="star", Sizes=[1, 0.6],
          Colors=["#fff0e0ff", "#ffb0a0c0", "#ff608000"], Blend="additive", MaxParticles=40)),
    child("Ring", (0, 0, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.7, 0.7], Speed=[0, 0], StartSize=[0.5, 0.5],
          Sizes=[1, 5], Align="horizontal", Sprite="ring", Colors=["#ff4030ff", "#a0202000"], Blend="additive")),
]
# Stunned: yellow stars circling above the head while it lasts.
effects["p_stunned"] = [
    child("Stars", (0, 2.0, 0), ps(Loop=True, Duration=1, Rate=5, Lifetime=[1.2, 1.2], Speed=[0, 0], Shape="circle",
          Radius=0.45, OrbitSpeed=260, WorldSpace=False, StartSize=[0.32, 0.32], Sprite="star",
          Spin=[90, 180], RandomRotation=True, Sizes=[0.3, 1, 1, 0.3],
          Colors=["#fff36000", "#fff360ff", "#ffd020ff", "#ffb00000"], Blend="additive", MaxParticles=12)),
    child("Halo", (0, 2.0, 0), ps(Loop=True, Duration=0.6, Bursts=[[0, 1]], Lifetime=[0.6, 0.6], Speed=[0, 0],
          WorldSpace=False, StartSize=[1.0, 1.0], Align="horizontal", Sprite="ring",
          Colors=["#ffe04080", "#ffe04000"], Blend="additive")),
]
# The kill mark: a crimson burst of stretched sparks, a flash and a wide ring.
effects["p_kill_target"] = [
    child("Flash", (0, 0.9, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.25, 0.25], Speed=[0, 0],
          StartSize=[2.4, 2.4], Sizes=[0.6, 1.2], Colors=["#fff0f0ff", "#ff404000"], Blend="additive")),
    child("Sparks", (0, 0.9, 0), ps(Duration=0.1, Bursts=[[0, 36]], Lifetime=[0.35, 0.6], Speed=[5, 9], Drag=4,
          StartSize=[0.08, 0.12], Align="stretched", Stretch=0.06, Sprite="spark",
          Colors=["#ffe0d0ff", "#ff2020ff", "#a0000000"], Blend="additive", MaxParticles=40)),
    child("Ring", (0, 0, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.6, 0.6], Speed=[0, 0], StartSize=[0.6, 0.6],
          Sizes=[1, 6], Align="horizontal", Sprite="ring", Colors=["#ff2030ff", "#ff203000"], Blend="additive")),
]
# An ambush strike: a violet shockwave, a flash on the blade and rising violet sparks.
effects["p_ambush"] = [
    child("Flash", (0, 1.0, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.3, 0.3], Speed=[0, 0],
          StartSize=[2.0, 2.0], Sizes=[0.5, 1.3], Colors=["#f0d0ffff", "#a040ff00"], Blend="additive")),
    child("Wave", (0, 0.05, 0), ps(Duration=0.1, Bursts=[[0, 1], [0.12, 1]], Lifetime=[0.5, 0.5], Speed=[0, 0],
          StartSize=[0.5, 0.5], Sizes=[1, 5], Align="horizontal", Sprite="ring",
          Colors=["#c060ffff", "#8020ff00"], Blend="additive")),
    child("Sparks", (0, 0.5, 0), ps(Duration=0.1, Bursts=[[0, 30]], Lifetime=[0.4, 0.8], Speed=[1.5, 4],
          Shape="cone", ConeAngle=50, Gravity=2, StartSize=[0.12, 0.2], Sprite="star",
          Colors=["#ffffffff", "#c070ffff", "#6020c000"], Blend="additive", MaxParticles=40)),
]
# Revival: a column of golden-green light rising out of a ring.
effects["p_resuscitate"] = [
    child("Column", (0, 0, 0), ps(Duration=1.2, Rate=60, Bursts=[[0, 24]], Lifetime=[0.8, 1.2], Speed=[0, 0.2], Shape="circle",
          Radius=0.6, Velocity=[0, 2.4, 0], StartSize=[0.12, 0.22], Sprite="spark", Align="stretched", Stretch=0.08,
          Colors=["#f0ffb0ff", "#d0ff80ff", "#ffe06000"], Blend="additive", MaxParticles=100)),
    child("Ring", (0, 0, 0), ps(Duration=1.5, Bursts=[[0, 1], [0.5, 1], [1.0, 1]], Lifetime=[0.8, 0.8], Speed=[0, 0],
          StartSize=[2.2, 2.2], Sizes=[0.4, 1], Align="horizontal", Sprite="ring",
          Colors=["#f0ff9000", "#f0ff90ff", "#ffd04000"], Blend="additive")),
    child("Glow", (0, 1.0, 0), ps(Duration=0.2, Bursts=[[0, 1]], Lifetime=[1.6, 1.6], Speed=[0, 0],
          StartSize=[2.4, 2.4], Sizes=[0.4, 1, 0.8], Colors=["#fff8c000", "#fff8c080", "#fff8c000"], Blend="additive")),
]
# Backstab: one big crimson crescent slash with blood-red sparks thrown forward.
effects["p_backstab"] = [
    child("Slash", (0, 1.0, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.35, 0.35], Speed=[0, 0],
          StartSize=[2.1, 2.1], Sizes=[0.7, 1.1, 1.2], Sprite="slash", Spin=[-120, -120], RandomRotation=False,
          Colors=["#ffffffff", "#ff3040ff", "#a0001000"], Blend="additive")),
    child("Sparks", (0, 1.0, 0), ps(Duration=0.1, Bursts=[[0.05, 24]], Lifetime=[0.3, 0.5], Speed=[3, 7],
          Shape="cone", ConeAngle=70, Drag=3, Gravity=4, StartSize=[0.07, 0.1], Align="stretched", Stretch=0.05,
          Sprite="spark", Colors=["#ffe0e0ff", "#ff1020ff", "#60000000"], Blend="additive", MaxParticles=30)),
]
# Lightning strike: white-cyan bolts falling from the sky, a blinding flash and a crackling ring on the ground.
effects["p_lightning_strike"] = [
    child("Bolt", (0, 6.0, 0), ps(Duration=0.25, Rate=90, Lifetime=[0.14, 0.18], Speed=[0, 0], Shape="sphere",
          Radius=0.15, Velocity=[0, -38, 0], StartSize=[0.35, 0.5], Align="stretched", Stretch=0.05, Sprite="spark",
          Colors=["#ffffffff", "#80e0ffff", "#2080ff00"], Blend="additive", MaxParticles=40)),
    child("Flash", (0, 0.6, 0), ps(Duration=0.3, Bursts=[[0.05, 1], [0.18, 1]], Lifetime=[0.2, 0.2], Speed=[0, 0],
          StartSize=[3.0, 3.0], Sizes=[1, 0.6], Colors=["#f0ffffff", "#60c0ff00"], Blend="additive")),
    child("Ring", (0, 0, 0), ps(Duration=0.2, Bursts=[[0.05, 1]], Lifetime=[0.5, 0.5], Speed=[0, 0],
          StartSize=[0.8, 0.8], Sizes=[1, 4.5], Align="horizontal", Sprite="ring",
          Colors=["#a0f0ffff", "#2080ff00"], Blend="additive")),
    child("Crackle", (0, 0.1, 0), ps(Duration=0.2, Bursts=[[0.06, 28]], Lifetime=[0.2, 0.45], Speed=[3, 8],
          Shape="hemisphere", Gravity=8, StartSize=[0.05, 0.09], Align="stretched", Stretch=0.04, Sprite="spark",
          Colors=["#ffffffff", "#60d0ffff", "#2060ff00"], Blend="additive", MaxParticles=30)),
]
# Buffs: shown while they run, so they loop and ride along with the actor.
effects["p_buff_poison"] = [
    child("Bubbles", (0, 0.3, 0), ps(Loop=True, Duration=1, Rate=9, Lifetime=[0.9, 1.4], Speed=[0, 0.2],
          Shape="circle", Radius=0.35, Velocity=[0, 1.1, 0], WorldSpace=False, StartSize=[0.14, 0.26],
          Sprite="ring", Sizes=[0.5, 1, 1.2], Colors=["#60ff4000", "#70ff40ff", "#30c02000"], Blend="alpha",
          MaxParticles=20)),
    child("Mist", (0, 0.1, 0), ps(Loop=True, Duration=1, Rate=4, Lifetime=[1.2, 1.6], Speed=[0, 0.1],
          Shape="circle", Radius=0.2, WorldSpace=False, StartSize=[0.9, 1.2], Align="horizontal",
          Colors=["#40c02000", "#40c02070", "#40c02000"], Blend="alpha", MaxParticles=10)),
]
effects["p_buff_death_mark"] = [
    child("Sigil", (0, 0.03, 0), ps(Loop=True, Duration=0.8, Bursts=[[0, 1]], Lifetime=[0.8, 0.8], Speed=[0, 0],
          WorldSpace=False, StartSize=[1.6, 1.6], Sizes=[0.9, 1.05, 0.9], Align="horizontal", Sprite="ring",
          Colors=["#b040ff60", "#c050ffe0", "#b040ff60"], Blend="additive")),
    child("Motes", (0, 1.0, 0), ps(Loop=True, Duration=1, Rate=14, Lifetime=[0.8, 1.0], Speed=[0, 0], Shape="circle",
          Radius=0.5, OrbitSpeed=-200, Velocity=[0, 0.5, 0], WorldSpace=False, StartSize=[0.16, 0.22], Sprite="star",
          Colors=["#a040ff00", "#c060ffff", "#6010a000"], Blend="additive", MaxParticles=18)),
    child("Mark", (0, 1.9, 0), ps(Loop=True, Duration=1, Bursts=[[0, 1]], Lifetime=[1, 1], Speed=[0, 0],
          WorldSpace=False, StartSize=[0.6, 0.6], Sizes=[0.9, 1.1, 0.9], Sprite="ring",
          Colors=["#c040ffff", "#ff60ffff", "#c040ffff"], Blend="additive")),
]
effects["p_buff_power"] = [
    child("Embers", (0, 0.2, 0), ps(Loop=True, Duration=1, Rate=18, Lifetime=[0.6, 1.0], Speed=[0, 0.3],
          Shape="circle", Radius=0.4, Velocity=[0, 2.0, 0], WorldSpace=False, StartSize=[0.1, 0.18],
          Align="stretched", Stretch=0.06, Sprite="spark",
          Colors=["#ffd06000", "#ff9020ff", "#ff300000"], Blend="additive", MaxParticles=24)),
    child("Glow", (0, 0.04, 0), ps(Loop=True, Duration=0.5, Bursts=[[0, 1]], Lifetime=[0.5, 0.5], Speed=[0, 0],
          WorldSpace=False, StartSize=[1.6, 1.6], Sizes=[0.9, 1.05, 0.9], Align="horizontal",
          Colors=["#ff802050", "#ff802080", "#ff802050"], Blend="additive")),
]
effects["p_buff_bleed"] = [
    child("Drops", (0, 1.2, 0), ps(Loop=True, Duration=1, Rate=22, Lifetime=[0.5, 0.7], Speed=[0.4, 1.0],
          Shape="sphere", Radius=0.3, Gravity=6, StartSize=[0.14, 0.2], Align="stretched", Stretch=0.05,
          Sprite="spark", Colors=["#ff3030ff", "#c00010ff", "#60000000"], Blend="alpha", MaxParticles=24)),
    child("Pool", (0, 0.03, 0), ps(Loop=True, Duration=1, Rate=4, Lifetime=[1.0, 1.0], Speed=[0, 0], Shape="circle",
          Radius=0.25, StartSize=[0.5, 0.7], Sizes=[0.5, 1], Align="horizontal",
          Colors=["#b0000000", "#b00000d0", "#60000000"], Blend="alpha", MaxParticles=8)),
    child("Pulse", (0, 1.0, 0), ps(Loop=True, Duration=0.7, Bursts=[[0, 1]], Lifetime=[0.7, 0.7], Speed=[0, 0],
          WorldSpace=False, StartSize=[1.1, 1.1], Sizes=[0.8, 1.1, 0.9],
          Colors=["#ff202000", "#ff2020a0", "#ff202000"], Blend="additive")),
]
effects["p_buff_combo"] = [
    child("Orbit", (0, 0.9, 0), ps(Loop=True, Duration=1, Rate=22, Lifetime=[0.7, 0.7], Speed=[0, 0], Shape="circle",
          Radius=0.6, OrbitSpeed=420, WorldSpace=False, StartSize=[0.26, 0.32], Sprite="star", Sizes=[1, 0.4],
          Colors=["#fff8b0ff", "#ffd030ff", "#ff900000"], Blend="additive", MaxParticles=20)),
]
effects["p_buff_armor_break"] = [
    child("Shards", (0, 1.0, 0), ps(Loop=True, Duration=0.8, Bursts=[[0, 8]], Lifetime=[0.6, 0.8], Speed=[1.4, 2.4],
          Shape="sphere", Radius=0.2, Gravity=5, StartSize=[0.16, 0.24], Sprite="square", Spin=[-400, 400],
          RandomRotation=True, Colors=["#d8ecffff", "#90b8e8ff", "#5080c000"], Blend="alpha", MaxParticles=16)),
    child("Crack", (0, 0.03, 0), ps(Loop=True, Duration=0.8, Bursts=[[0, 1]], Lifetime=[0.8, 0.8], Speed=[0, 0],
          WorldSpace=False, StartSize=[1.0, 1.0], Sizes=[0.8, 1.4], Align="horizontal", Sprite="ring",
          Colors=["#90c0ffff", "#4070ff00"], Blend="additive")),
    child("Shield", (0, 1.0, 0), ps(Loop=True, Duration=0.8, Bursts=[[0, 1]], Lifetime=[0.3, 0.3], Speed=[0, 0],
          WorldSpace=False, StartSize=[1.3, 1.3], Sizes=[0.8, 1.2], Sprite="ring",
          Colors=["#c0e0ffc0", "#80b0ff00"], Blend="additive")),
]
# Skill hits.
effects["p_claw_attack"] = [
    child("Claw%d" % i, (x, 1.0, 0), ps(Duration=0.1, Bursts=[[0.04 * i, 1]], Lifetime=[0.3, 0.3], Speed=[0, 0],
          StartSize=[1.4, 1.4], Sizes=[0.8, 1.1], Sprite="slash", Spin=[-200, -200],
          Colors=["#ffffffff", "#ff9a30ff", "#ff500000"], Blend="additive"))
    for i, x in enumerate([-0.25, 0, 0.25])
] + [
    child("Sparks", (0, 1.0, 0), ps(Duration=0.1, Bursts=[[0.06, 16]], Lifetime=[0.25, 0.4], Speed=[3, 6], Drag=3,
          StartSize=[0.06, 0.1], Align="stretched", Stretch=0.05, Sprite="spark",
          Colors=["#ffe0b0ff", "#ff8020ff", "#80200000"], Blend="additive", MaxParticles=20)),
]
effects["p_dissever"] = [
    child("Cut", (0, 0.9, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.4, 0.4], Speed=[0, 0],
          StartSize=[2.2, 2.2], Sizes=[0.6, 1.1, 1.2], Align="horizontal", Sprite="slash", Spin=[-300, -300],
          Colors=["#ffffffff", "#ffe090ff", "#ffa03000"], Blend="additive")),
    child("Shine", (0, 0.9, 0), ps(Duration=0.1, Bursts=[[0.05, 20]], Lifetime=[0.3, 0.5], Speed=[4, 7],
          Shape="circle", Radius=0.4, Drag=3, StartSize=[0.06, 0.1], Align="stretched", Stretch=0.05, Sprite="spark",
          Colors=["#ffffffff", "#ffe8a0ff", "#ffa03000"], Blend="additive", MaxParticles=24)),
]
effects["p_thriller"] = [
    child("Waves", (0, 1.0, 0), ps(Duration=0.6, Bursts=[[0, 1], [0.2, 1], [0.4, 1]], Lifetime=[0.7, 0.7],
          Speed=[0, 0], StartSize=[0.6, 0.6], Sizes=[1, 4.0], Sprite="ring",
          Colors=["#60ffd0ff", "#00806000"], Blend="additive")),
    child("Dread", (0, 0.4, 0), ps(Duration=0.5, Rate=30, Lifetime=[0.8, 1.2], Speed=[0.4, 1.0], Shape="circle",
          Radius=0.4, Velocity=[0, 1.0, 0], Drag=1, StartSize=[0.5, 0.8], Sizes=[0.6, 1.4], RandomRotation=True,
          Colors=["#00181000", "#002018c0", "#00100800"], Blend="alpha", MaxParticles=24)),
]
# Blood on a hit: restarted by the actor's display every time it is hit.
effects["p_blood"] = [
    child("Splash", (0, 0, 0), ps(Duration=0.1, Bursts=[[0, 22]], Lifetime=[0.3, 0.5], Speed=[1.5, 3.5],
          Shape="hemisphere", Radius=0.1, Gravity=9, StartSize=[0.1, 0.18], Align="stretched", Stretch=0.04,
          Sprite="spark", Colors=["#e01818ff", "#b00810ff", "#60000000"], Blend="alpha", MaxParticles=20)),
    child("Mist", (0, 0, 0), ps(Duration=0.1, Bursts=[[0, 3]], Lifetime=[0.3, 0.4], Speed=[0.2, 0.5],
          StartSize=[0.4, 0.6], Sizes=[0.6, 1.3], Colors=["#c0101080", "#80000000"], Blend="alpha")),
]
# The dash: a shadowy trail left behind where the assassin passes, and a burst at the start.
effects["p_dash"] = [
    child("Trail", (0, 0.9, 0), ps(Duration=0.45, Rate=70, Lifetime=[0.35, 0.5], Speed=[0, 0.3], Shape="sphere",
          Radius=0.3, StartSize=[0.6, 0.8], Sizes=[1, 0.3], Colors=["#6070ffe0", "#3030c080", "#10104000"],
          Blend="additive", MaxParticles=40)),
    child("Burst", (0, 0.9, 0), ps(Duration=0.1, Bursts=[[0, 16]], Lifetime=[0.25, 0.35], Speed=[2, 4],
          StartSize=[0.06, 0.1], Align="stretched", Stretch=0.05, Sprite="spark",
          Colors=["#c0d0ffff", "#4060ff00"], Blend="additive", MaxParticles=20)),
]
# A fireball hits: a fiery flash, flames thrown out, smoke rising.
effects["p_fireball_explosion"] = [
    child("Flash", (0, 0.3, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.25, 0.25], Speed=[0, 0],
          StartSize=[3.0, 3.0], Sizes=[0.5, 1.2], Colors=["#fff0c0ff", "#ff802000"], Blend="additive")),
    child("Flames", (0, 0.3, 0), ps(Duration=0.1, Bursts=[[0, 40]], Lifetime=[0.35, 0.7], Speed=[2, 5],
          Shape="sphere", Radius=0.2, Drag=3.5, StartSize=[0.35, 0.6], Sizes=[1, 1.3, 0.4],
          Colors=["#fff080ff", "#ff8010ff", "#c0200000"], Blend="additive", MaxParticles=48)),
    child("Smoke", (0, 0.5, 0), ps(Duration=0.3, Bursts=[[0.1, 12]], Lifetime=[0.9, 1.4], Speed=[0.5, 1.2],
          Shape="hemisphere", Radius=0.3, Velocity=[0, 1.0, 0], Drag=1.5, StartSize=[0.6, 0.9], Sizes=[0.8, 1.6],
          RandomRotation=True, Colors=["#30282000", "#302820b0", "#20181000"], Blend="alpha", MaxParticles=16)),
    child("Ring", (0, 0.03, 0), ps(Duration=0.1, Bursts=[[0, 1]], Lifetime=[0.4, 0.4], Speed=[0, 0],
          StartSize=[0.6, 0.6], Sizes=[1, 4], Align="horizontal", Sprite="ring",
          Colors=["#ffb040ff", "#ff400000"], Blend="additive")),
]

manifest = []
for name, children in effects.items():
    doc = {"root": {"name": name, "children": children}}
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    manifest.append({"key": name, "kind": "template", "path": name + ".json", "labels": ["effect"]})
with open(os.path.join(out, "manifest.json"), "w") as f:
    f.write("[\n" + ",\n".join("  " + json.dumps(m, ensure_ascii=False) for m in manifest) + "\n]\n")
print(f"{len(effects)} effects written to {out}")
