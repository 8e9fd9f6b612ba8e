#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/) from the shipped content and the test fixtures.

Run from the repository root after the content changes. The seeds stay few and small: fuzzing grows its own
corpus elsewhere (scripts/fuzz keeps it in build-fuzz/), the committed one only has to reach every loader's
main paths and replays in seconds.
"""
import base64
import json
import pathlib
import re

root = pathlib.Path(__file__).resolve().parents[2]
corpus = root / "tests" / "fuzz" / "corpus"


def write(target, name, data):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


# The configuration: the shipped document, and the same cut to two rows a table (every table and key still there).
config_text = (root / "content/config/c_base.json").read_text(encoding="utf-8")
write("config", "c_base.json", config_text)
config = json.loads(config_text)
write("config", "c_base_two_rows.json",
      json.dumps({table: rows[:2] for table, rows in config.items()}, ensure_ascii=False, indent=1))

# Scenes and templates: the small shipped ones and the first map.
for rel in ["scenes/Splash.json", "scenes/Main.json", "scenes/maps/map_1_1.json", "prefabs/p_coin.json",
            "prefabs/p_prop_chest_1.json", "prefabs/models/p_model_chest_1_closed.json"]:
    write("scene", rel.replace("/", "_"), (root / "content" / rel).read_text(encoding="utf-8"))

# The legacy save reader: the binary fixtures, decoded (the game-data graph itself is committed as written by the
# tests' stream builder, see the README).
for b64 in sorted((root / "tests/fixtures/nrbf").glob("*.b64")):
    write("legacy_save", b64.stem + ".bin", base64.b64decode(b64.read_text()))

# Rich text: the marked-up texts of the shipped content, and description texts highlighted as the game shows them.
texts = set()
for path in sorted((root / "content").rglob("*.json")):
    texts.update(re.findall(r'"([^"]*<(?:color|size)[^"]*)"', path.read_text(encoding="utf-8")))
describe = next(row["describe"] for row in config["skill"] if "{0}" in row["describe"])
texts.add(describe.replace("{0}", "<color=#bd2c2c>15%</color>").replace("{1}", "<color=#bd2c2c>3</color>"))
for i, text in enumerate(sorted(texts)):
    write("rich_text", f"text_{i}.txt", text)

# Regressions: small inputs that once crashed, aborted or hung a loader, so the replays keep them fixed.
write("config", "regression_number_past_double.json", '{"juese": [{"level": 1, "hp": 1e999}]}')
two = json.loads(json.dumps({table: rows[:2] for table, rows in config.items()}))
two["skill"][1] = dict(two["skill"][0])
write("config", "regression_repeated_skill_row.json", json.dumps(two, ensure_ascii=False))
box = lambda name, pos, size: {"name": name, "position": pos,
                               "components": [{"type": "BoxCollider", "fields": {"size": size}}]}
walls = [box(f"W{i}", [i * 2, 0, 0], [1, 1, 1]) for i in range(40)]
write("scene", "regression_huge_collider.json",
      json.dumps({"objects": [{"name": "Map", "children": walls + [box("Huge", [0, 0, 0], [1e38, 1, 1])]}]}))
write("scene", "regression_scaled_collider.json",
      json.dumps({"objects": walls + [dict(box("Scaled", [0, 0, 0], [1, 1, 1]), scale=[3e38, 3e38, 3e38])]}))
write("scene", "regression_far_box_in_bake.json", json.dumps({"objects": [
    {"name": "NavMeshSurface", "components": [{"type": "NavMeshSurface", "fields": {}}],
     "children": [box("Floor", [0, -0.1, 0], [20, 0.1, 20]), box("Far", [1e9, 0, 0], [1, 1, 1])]}]}))
nested = {"name": "n"}
for _ in range(70):
    nested = {"name": "n", "children": [nested]}
write("scene", "regression_nested_past_limit.json", json.dumps({"objects": [nested]}))
write("rich_text", "regression_brackets.txt", "<" * 3000 + "<color=#ff0000>x</color>")
