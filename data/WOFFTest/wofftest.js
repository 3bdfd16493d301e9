// Builds the test page from the description the page's first script left
// in fontUnderTest: preview lines, feature switches, axis sliders and the
// named instances. Everything a font supplies is set as text, never as markup.
(function () {
    "use strict";

    var state = { size: 36, features: {}, axes: {} };

    function element(tag, className, text) {
        var node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    function featureSettings() {
        var settings = [];
        fontUnderTest.features.forEach(function (feature) {
            var tag = feature[0], on = state.features[tag];
            if (on !== feature[2])
                settings.push('"' + tag + '" ' + (on ? 1 : 0));
        });
        return settings.length ? settings.join(", ") : "normal";
    }

    function variationSettings() {
        var settings = [];
        Object.keys(state.axes).forEach(function (tag) {
            settings.push('"' + tag + '" ' + state.axes[tag]);
        });
        return settings.length ? settings.join(", ") : "normal";
    }

    function applyStyle() {
        var samples = document.querySelectorAll(".sample");
        for (var i = 0; i < samples.length; ++i) {
            var style = samples[i].style;
            style.fontSize = state.size + "px";
            style.fontFeatureSettings = featureSettings();
            style.fontVariationSettings = variationSettings();
        }
        document.getElementById("sizeValue").textContent = state.size + " px";
    }

    function setDirection(direction) {
        var samples = document.querySelectorAll(".sample");
        for (var i = 0; i < samples.length; ++i)
            samples[i].dir = direction;
        document.getElementById("direction").value = direction;
    }

    function buildPreviews() {
        var box = document.getElementById("previews");
        fontUnderTest.previews.forEach(function (line) {
            box.appendChild(element("p", "sample", line));
        });
        var custom = document.getElementById("custom");
        custom.classList.add("sample");
        custom.addEventListener("input", function () {
            var own = document.getElementById("own");
            if (!own) {
                own = element("p", "sample");
                own.id = "own";
                box.insertBefore(own, box.firstChild);
                applyStyle();
            }
            own.textContent = custom.value;
        });
    }

    function buildFeatures() {
        var box = document.getElementById("features");
        if (!fontUnderTest.features.length) {
            box.style.display = "none";
            return;
        }
        fontUnderTest.features.forEach(function (feature) {
            var tag = feature[0], name = feature[1], on = feature[2];
            state.features[tag] = on;
            var label = element("label", "feature");
            var box2 = element("input");
            box2.type = "checkbox";
            box2.checked = on;
            box2.addEventListener("change", function () {
                state.features[tag] = box2.checked;
                applyStyle();
            });
            label.appendChild(box2);
            label.appendChild(element("span", "tag", tag));
            label.title = name;
            box.appendChild(label);
        });
    }

    function buildAxes() {
        var box = document.getElementById("axes");
        Object.keys(fontUnderTest.axes).forEach(function (tag) {
            var axis = fontUnderTest.axes[tag];
            state.axes[tag] = axis.value;
            var label = element("label", "axis", axis.name + " ");
            var slider = element("input");
            slider.type = "range";
            slider.min = axis.min;
            slider.max = axis.max;
            slider.step = "any";
            slider.value = axis.value;
            slider.id = "axis-" + tag;
            var value = element("span", "value", String(axis.value));
            slider.addEventListener("input", function () {
                state.axes[tag] = Number(slider.value);
                value.textContent = slider.value;
                applyStyle();
            });
            label.appendChild(slider);
            label.appendChild(value);
            box.appendChild(label);
        });
    }

    function buildInstances() {
        var select = document.getElementById("instance");
        var names = Object.keys(fontUnderTest.instances);
        if (!names.length) {
            document.getElementById("instanceLabel").style.display = "none";
            return;
        }
        names.forEach(function (name) {
            select.appendChild(element("option", "", name));
        });
        select.addEventListener("change", function () {
            var location = fontUnderTest.instances[select.value];
            Object.keys(location).forEach(function (tag) {
                state.axes[tag] = location[tag];
                var slider = document.getElementById("axis-" + tag);
                if (slider) {
                    slider.value = location[tag];
                    slider.nextSibling.textContent = String(location[tag]);
                }
            });
            applyStyle();
        });
    }

    function reportSupport() {
        var notes = [];
        if (fontUnderTest.symbolFont)
            notes.push("Symbol font: the first preview line shows U+F021 to U+F080.");
        if (fontUnderTest.colorFont)
            notes.push("Colour font: how it looks depends on the browser's support for COLR or SVG glyphs.");
        if (!window.CSS || !CSS.supports("font-variation-settings", "normal"))
            notes.push("This browser does not support font variations.");
        document.getElementById("support").textContent = notes.join(" ");
    }

    document.addEventListener("DOMContentLoaded", function () {
        document.title = fontUnderTest.name + " - web font test";
        buildPreviews();
        buildFeatures();
        buildAxes();
        buildInstances();
        var size = document.getElementById("size");
        size.addEventListener("input", function () {
            state.size = Number(size.value);
            applyStyle();
        });
        document.getElementById("direction").addEventListener("change", function (event) {
            setDirection(event.target.value);
        });
        setDirection(fontUnderTest.direction === "RTL" ? "rtl" : "ltr");
        reportSupport();
        applyStyle();
    });
})();
