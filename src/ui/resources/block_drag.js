// Dragging the blocks of the preview page in the view: the posts block (#postagem), the profile
// block (#perfil) and a handle over the stamped page title. Injected into the view only, in a
// world of its own; the written files never carry it. The window's bridge ("pagimarDrag", on the
// view's web channel) is told every step of a drag and, once, its end.
(function () {
    'use strict';
    if (window.pagimarDragInstalled) {
        return;
    }
    window.pagimarDragInstalled = true;

    var EDGE = 6;      // pixels inside the right or bottom edge that size a block
    var THRESHOLD = 3; // pixels the mouse moves before a press becomes a drag
    var BLOCKS = { postagem: 'posts', perfil: 'perfil' };
    var FIELDS = {
        posts: { left: 'HorMen', top: 'VerMen', width: 'LarMens', height: 'AltMens' },
        perfil: { left: 'HorPerfil', top: 'VerPerfil', width: 'LarPerfil', height: 'AltPerfil' },
        title: { left: 'HorTit', top: 'VerTit' }
    };
    var CURSORS = { move: 'move', width: 'ew-resize', height: 'ns-resize' };

    function px(text) {
        var value = parseFloat(text);
        return isNaN(value) ? 0 : value;
    }

    function clamp(value, range) {
        value = Math.round(value);
        return range ? Math.max(range[0], Math.min(range[1], value)) : value;
    }

    function start(bridge) {
        var limits = bridge.limits || {};
        var handle = null;
        var drag = null;
        var swallowClick = false;

        function placeHandle(box) {
            if (!box || !(box.width > 0)) {
                if (handle) {
                    handle.style.display = 'none';
                }
                return;
            }
            if (!handle) {
                handle = document.createElement('div');
                handle.id = 'pagimar-title-handle';
                handle.title = 'Arraste para mover o título';
                handle.style.cssText = 'position: absolute; z-index: 20; cursor: move; ' +
                    'box-sizing: border-box; background: transparent;';
                handle.addEventListener('mouseenter', function () {
                    handle.style.outline = '1px dashed #808080';
                });
                handle.addEventListener('mouseleave', function () {
                    if (!drag) {
                        handle.style.outline = '';
                    }
                });
                document.body.appendChild(handle);
            }
            handle.style.display = 'block';
            handle.style.left = box.x + 'px';
            handle.style.top = box.y + 'px';
            handle.style.width = box.width + 'px';
            handle.style.height = box.height + 'px';
            handle.dataset.left = box.left;
            handle.dataset.top = box.top;
        }

        function hitAt(target) {
            for (var node = target; node && node !== document.body; node = node.parentElement) {
                if (handle && node === handle) {
                    return { element: node, name: 'title' };
                }
                if (node.id && BLOCKS.hasOwnProperty(node.id)) {
                    return { element: node, name: BLOCKS[node.id] };
                }
            }
            return null;
        }

        // Its right edge sizes a block's width; its bottom edge its height, when it has one.
        function modeAt(hit, x, y) {
            if (hit.name === 'title') {
                return 'move';
            }
            var box = hit.element.getBoundingClientRect();
            if (x >= box.right - EDGE) {
                return 'width';
            }
            if (hit.element.style.height !== '' && y >= box.bottom - EDGE) {
                return 'height';
            }
            return 'move';
        }

        function show(d, values) {
            var style = d.hit.element.style;
            if (d.hit.name === 'title') {
                style.left = (d.boxLeft + values.left - d.left) + 'px';
                style.top = (d.boxTop + values.top - d.top) + 'px';
                return;
            }
            ['left', 'top', 'width', 'height'].forEach(function (key) {
                if (values.hasOwnProperty(key)) {
                    style[key] = values[key] + 'px';
                }
            });
        }

        function finish() {
            var d = drag;
            drag = null;
            if (handle) {
                handle.style.outline = '';
            }
            if (d && d.moved) {
                bridge.drag(d.hit.name, d.last, true);
                // The click that ends a drag is no click on a link.
                swallowClick = true;
                setTimeout(function () { swallowClick = false; }, 0);
            }
        }

        document.addEventListener('mousedown', function (event) {
            if (event.button !== 0) {
                return;
            }
            var hit = hitAt(event.target);
            if (!hit) {
                return;
            }
            var style = hit.element.style;
            var title = hit.name === 'title';
            drag = {
                hit: hit,
                mode: modeAt(hit, event.clientX, event.clientY),
                x: event.pageX,
                y: event.pageY,
                left: title ? px(hit.element.dataset.left) : px(style.left),
                top: title ? px(hit.element.dataset.top) : px(style.top),
                boxLeft: px(style.left),
                boxTop: px(style.top),
                width: px(style.width),
                height: px(style.height),
                moved: false,
                last: {}
            };
            // No text selection while dragging.
            event.preventDefault();
        }, true);

        document.addEventListener('mousemove', function (event) {
            if (!drag) {
                var hover = hitAt(event.target);
                if (hover && hover.name !== 'title') {
                    hover.element.style.cursor = CURSORS[modeAt(hover, event.clientX, event.clientY)];
                }
                return;
            }
            if ((event.buttons & 1) === 0) {
                finish(); // let go outside the view
                return;
            }
            var dx = event.pageX - drag.x;
            var dy = event.pageY - drag.y;
            if (!drag.moved && Math.abs(dx) < THRESHOLD && Math.abs(dy) < THRESHOLD) {
                return;
            }
            drag.moved = true;
            var fields = FIELDS[drag.hit.name];
            var values = {};
            if (drag.mode === 'move') {
                values.left = clamp(drag.left + dx, limits[fields.left]);
                values.top = clamp(drag.top + dy, limits[fields.top]);
            } else if (drag.mode === 'width') {
                values.width = clamp(drag.width + dx, limits[fields.width]);
            } else {
                values.height = clamp(drag.height + dy, limits[fields.height]);
            }
            show(drag, values);
            drag.last = values;
            bridge.drag(drag.hit.name, values, false);
            event.preventDefault();
        }, true);

        document.addEventListener('mouseup', function (event) {
            if (drag && event.button === 0) {
                finish();
            }
        }, true);

        document.addEventListener('click', function (event) {
            if (swallowClick) {
                swallowClick = false;
                event.preventDefault();
                event.stopPropagation();
            }
        }, true);

        // The window tells a page already shown where a new title stands; a page whose body
        // was replaced in place gets the handle back.
        window.pagimarPlaceTitle = placeHandle;
        window.pagimarAfterInPlace = function () {
            if (handle) {
                document.body.appendChild(handle);
            }
        };
        bridge.titleBox(placeHandle);
    }

    // Only the preview page has blocks to drag (the view also shows the manual).
    if (!document.getElementById('postagem') && !document.getElementById('perfil')) {
        return;
    }
    window.pagimarChannel.then(function (objects) {
        start(objects.pagimarDrag);
    });
})();
