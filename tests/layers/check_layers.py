#!/usr/bin/env python3
"""Checks the layering of the sources by their #include lines.

- src/: the layers, top to bottom: app, components, vcl, binding, capi, base.
  A file includes headers of its own layer and of layers below it only.
- src/*/logic/: plain rules, free of the system's headers: they include
  standard headers and other logic/ folders only.
- No include cycle between the files of src/ (a header and its source count
  as one unit).
- standin/ takes only the runtime's interface (capi/) from src/; tools/ only
  logic/ folders.
Prints every breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

LAYERS = ["base", "capi", "binding", "vcl", "components", "app"]  # bottom first
RANK = {name: i for i, name in enumerate(LAYERS)}
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
SOURCE_SUFFIXES = {".h", ".cpp", ".def"}


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def layer_of(include):
    head = include.split("/", 1)[0]
    return head if head in RANK else None


def check_src(root, breaches):
    src = root / "src"
    graph = {}
    for path in sources(src):
        rel = path.relative_to(src)
        layer = rel.parts[0]
        in_logic = "logic" in rel.parts[1:-1]
        text = path.read_text(encoding="utf-8")
        unit = str(rel.with_suffix(""))
        deps = graph.setdefault(unit, set())
        for include in QUOTED.findall(text):
            target = layer_of(include)
            if target is None:
                breaches.append(f"src/{rel}: includes \"{include}\", which names no layer folder")
                continue
            if RANK[target] > RANK[layer]:
                breaches.append(f"src/{rel}: layer {layer} includes \"{include}\" of the layer above, {target}")
            if in_logic and "/logic/" not in include:
                breaches.append(f"src/{rel}: a logic/ file includes \"{include}\", which is not plain logic")
            dep = str(pathlib.PurePosixPath(include).with_suffix(""))
            if dep != unit:
                deps.add(dep)
        if in_logic:
            for include in ANGLED.findall(text):
                if include.endswith(".h"):
                    breaches.append(f"src/{rel}: a logic/ file includes the system header <{include}>")
    for cycle in cycles(graph):
        breaches.append("src/: include cycle " + " -> ".join(cycle))


def cycles(graph):
    """One cycle per strongly connected component of more than one unit."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for dep in graph.get(node, ()):
            if dep not in graph:
                continue
            if dep not in index:
                visit(dep)
                low[node] = min(low[node], low[dep])
            elif dep in on_stack:
                low[node] = min(low[node], index[dep])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component) + [sorted(component)[0]])

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check_users(root, folder, allowed, what, breaches):
    for path in sources(root / folder):
        for include in QUOTED.findall(path.read_text(encoding="utf-8")):
            if layer_of(include) and not allowed(include):
                breaches.append(f"{path.relative_to(root)}: includes \"{include}\"; {what}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    breaches = []
    check_src(root, breaches)
    check_users(root, "standin", lambda i: i.startswith("capi/"),
                "the stand-in takes only the runtime's interface from the program", breaches)
    check_users(root, "tools", lambda i: "/logic/" in i,
                "the tools take only the program's plain logic", breaches)
    for breach in breaches:
        print(breach)
    print(f"layers: {len(breaches)} breach(es)")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
