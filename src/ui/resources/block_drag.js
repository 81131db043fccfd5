// Dragging the blocks of the preview page in the view: the posts block (#postagem of the
// classic page, .pagimar-posts of the modern one), the profile block (#perfil, .pagimar-perfil)
// and a handle over the stamped page title. Injected into the view only, in a
// world of its own; the written files never carry it. The window's bridge ("pagimarDrag", on the
// view's web channel) is told every step of a drag and, once, its end.
(function () {
    'use strict';
    if (window.pagimarDragInstalled) {
        return;
    }
    window.pagimarDragInstalled = true;

    var EDGE = 6;        // pixels inside the right or bottom edge that size a block
    var THRESHOLD = 3;   // pixels the mouse moves before a press becomes a drag
    var SCROLL_ZONE = 24; // pixels inside the view's edges where a drag scrolls the view
    var SCROLL_STEP = 16; // the most pixels the view scrolls in one frame of a drag
    var BLOCKS = { postagem: 'posts', perfil: 'perfil' };
    var BLOCK_CLASSES = { 'pagimar-posts': 'posts', 'pagimar-perfil': 'perfil' };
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

    // The block a node is, by the classic page's id or the modern page's class; only a block
    // placed at its pixels (not one of the column a phone-wide page stacks) can be dragged.
    function blockName(node) {
        var name = null;
        if (node.id && BLOCKS.hasOwnProperty(node.id)) {
            name = BLOCKS[node.id];
        } else if (node.classList) {
            for (var c in BLOCK_CLASSES) {
                if (node.classList.contains(c)) {
                    name = BLOCK_CLASSES[c];
                }
            }
        }
        if (name && getComputedStyle(node).position !== 'absolute') {
            return null;
        }
        return name;
    }

    // A side of a block: the page's own style on the element, or the style sheet's.
    function side(element, key) {
        return px(element.style[key] || getComputedStyle(element)[key]);
    }

    function clamp(value, range) {
        value = Math.round(value);
        return range ? Math.max(range[0], Math.min(range[1], value)) : value;
    }

    function start(bridge) {
        var limits = bridge.limits || {};
        var handle = null;
        var lastBox = null;
        var drag = null;
        var swallowClick = false;

        // The title is stamped into the picture at its own pixels; a picture a narrow page
        // scales has no such place.
        function titleAtItsPixels() {
            var picture = document.querySelector('img.pagimar-titulo');
            return !picture || !picture.naturalWidth ||
                Math.abs(picture.getBoundingClientRect().width - picture.naturalWidth) < 0.5;
        }

        function placeHandle(box) {
            lastBox = box;
            if (!box || !(box.width > 0) || !titleAtItsPixels()) {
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
            // The handle stays within the page as written: a title longer than its picture
            // would otherwise widen the page, and the view would scroll where the page does not.
            handle.style.display = 'none';
            var pageWidth = document.documentElement.scrollWidth;
            var pageHeight = document.documentElement.scrollHeight;
            handle.style.display = 'block';
            handle.style.left = box.x + 'px';
            handle.style.top = box.y + 'px';
            handle.style.width = Math.max(0, Math.min(box.width, pageWidth - box.x)) + 'px';
            handle.style.height = Math.max(0, Math.min(box.height, pageHeight - box.y)) + 'px';
            handle.dataset.left = box.left;
            handle.dataset.top = box.top;
        }

        function hitAt(target) {
            for (var node = target; node && node !== document.body; node = node.parentElement) {
                if (handle && node === handle) {
                    return { element: node, name: 'title' };
                }
                var name = blockName(node);
                if (name) {
                    return { element: node, name: name };
                }
            }
            return null;
        }

        // Where a block's content ends inside its border, on the right and at the bottom, in
        // the view's pixels: a block whose content overflows has its scroll bars there.
        function contentEdges(element) {
            var box = element.getBoundingClientRect();
            var style = getComputedStyle(element);
            return {
                right: box.left + element.clientLeft + element.clientWidth,
                bottom: box.top + element.clientTop + element.clientHeight,
                outerRight: box.right - px(style.borderRightWidth),
                outerBottom: box.bottom - px(style.borderBottomWidth)
            };
        }

        // The right edge of its content sizes a block's width; the bottom edge its height,
        // when it has one. Without scroll bars that is the block's own edge; with one, the
        // pixels just inside it. A press on a block's own scroll bar is the scroll bar's
        // ('scrollbar': no drag, and the scroll bar's own cursor).
        function modeAt(hit, x, y) {
            if (hit.name === 'title') {
                return 'move';
            }
            var edges = contentEdges(hit.element);
            if ((x >= edges.right && x < edges.outerRight) ||
                (y >= edges.bottom && y < edges.outerBottom)) {
                return 'scrollbar';
            }
            if (x >= edges.right - EDGE) {
                return 'width';
            }
            if (hit.element.style.height !== '' && y >= edges.bottom - EDGE) {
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

        // The page stays at least as wide and as high as when the drag began. A block moved
        // left or up would otherwise make the page smaller, the view would scroll back with
        // it, and the same spot of the view would name another page pixel: the block would
        // run away from the mouse.
        function holdExtent() {
            var page = document.scrollingElement || document.documentElement;
            var keeper = document.createElement('div');
            keeper.id = 'pagimar-drag-extent';
            keeper.style.cssText = 'position: absolute; width: 1px; height: 1px; margin: 0; ' +
                'padding: 0; border: 0; visibility: hidden; pointer-events: none; ' +
                'left: ' + (page.scrollWidth - 1) + 'px; top: ' + (page.scrollHeight - 1) + 'px;';
            // Beside the body, so that a body swapped in place does not take it along.
            document.documentElement.appendChild(keeper);
            return keeper;
        }

        // A frame in the page (the profile's music player is one) takes the mouse events over
        // it, and the page would lose the drag while the mouse crossed it: for the drag, frames
        // let the mouse through.
        function letFramesThrough() {
            var through = document.createElement('style');
            through.id = 'pagimar-drag-frames';
            through.textContent = 'embed, object, iframe { pointer-events: none !important; }';
            document.documentElement.appendChild(through);
            return through;
        }

        // How far the view scrolls this frame for a mouse at `at` (client pixels) of a view
        // `size` pixels long: towards the edge the mouse is in or beyond, faster nearer it.
        function edgeStep(at, size) {
            if (at < SCROLL_ZONE) {
                return -Math.ceil(SCROLL_STEP * Math.min(1, (SCROLL_ZONE - at) / SCROLL_ZONE));
            }
            if (at > size - SCROLL_ZONE) {
                return Math.ceil(SCROLL_STEP * Math.min(1, (at - size + SCROLL_ZONE) / SCROLL_ZONE));
            }
            return 0;
        }

        // The block follows the page pixel under the mouse: the mouse's place in the view and
        // the view's scroll offset, which a drag near the edge changes under a still mouse.
        function follow(d) {
            var dx = d.clientX + window.scrollX - d.x;
            var dy = d.clientY + window.scrollY - d.y;
            if (!d.moved && Math.abs(dx) < THRESHOLD && Math.abs(dy) < THRESHOLD) {
                return;
            }
            d.moved = true;
            var fields = FIELDS[d.hit.name];
            var values = {};
            if (d.mode === 'move') {
                values.left = clamp(d.left + dx, limits[fields.left]);
                values.top = clamp(d.top + dy, limits[fields.top]);
            } else if (d.mode === 'width') {
                values.width = clamp(d.width + dx, limits[fields.width]);
            } else {
                values.height = clamp(d.height + dy, limits[fields.height]);
            }
            show(d, values);
            if (JSON.stringify(values) !== JSON.stringify(d.last)) {
                d.last = values;
                // The window's fields and ruler follow at most once a frame, with the latest
                // values; the block itself follows every mouse move.
                if (!d.telling) {
                    d.telling = window.requestAnimationFrame(function () {
                        d.telling = 0;
                        if (drag === d) {
                            bridge.drag(d.hit.name, d.last, false);
                        }
                    });
                }
            }
        }

        function scrollNearEdge() {
            var d = drag;
            if (!d || !d.moved) {
                return;
            }
            var page = document.scrollingElement || document.documentElement;
            var stepX = edgeStep(d.clientX, page.clientWidth);
            var stepY = edgeStep(d.clientY, page.clientHeight);
            if (stepX === 0 && stepY === 0) {
                return;
            }
            var beforeX = window.scrollX;
            var beforeY = window.scrollY;
            window.scrollBy(stepX, stepY);
            if (window.scrollX === beforeX && window.scrollY === beforeY) {
                return; // at the page's end
            }
            follow(d);
            d.frame = window.requestAnimationFrame(scrollNearEdge);
        }

        function finish() {
            var d = drag;
            drag = null;
            if (handle) {
                handle.style.outline = '';
            }
            if (d) {
                window.cancelAnimationFrame(d.frame);
                window.cancelAnimationFrame(d.telling);
                d.keeper.remove();
                d.through.remove();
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
            if (!hit || modeAt(hit, event.clientX, event.clientY) === 'scrollbar') {
                return;
            }
            var style = hit.element.style;
            var title = hit.name === 'title';
            if (drag) {
                finish(); // a press without the release of the last drag
            }
            drag = {
                hit: hit,
                mode: modeAt(hit, event.clientX, event.clientY),
                // Where the drag began, in page pixels; where the mouse is, in the view's.
                x: event.clientX + window.scrollX,
                y: event.clientY + window.scrollY,
                clientX: event.clientX,
                clientY: event.clientY,
                keeper: holdExtent(),
                through: letFramesThrough(),
                frame: 0,
                telling: 0, // the frame that tells the window the latest values
                left: title ? px(hit.element.dataset.left) : side(hit.element, 'left'),
                top: title ? px(hit.element.dataset.top) : side(hit.element, 'top'),
                boxLeft: px(style.left),
                boxTop: px(style.top),
                width: side(hit.element, 'width'),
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
                    hover.element.style.cursor =
                        CURSORS[modeAt(hover, event.clientX, event.clientY)] || '';
                }
                return;
            }
            if ((event.buttons & 1) === 0) {
                finish(); // let go outside the view
                return;
            }
            drag.clientX = event.clientX;
            drag.clientY = event.clientY;
            follow(drag);
            if (drag.moved) {
                window.cancelAnimationFrame(drag.frame);
                drag.frame = window.requestAnimationFrame(scrollNearEdge);
            }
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
            placeHandle(lastBox);
        };
        // A page narrowed or widened past its picture's width moves the picture.
        window.addEventListener('resize', function () {
            placeHandle(lastBox);
        });
        bridge.titleBox(placeHandle);
    }

    // Only the preview page has blocks to drag (the view also shows the manual).
    if (!document.getElementById('postagem') && !document.getElementById('perfil') &&
        !document.querySelector('.pagimar-posts, .pagimar-perfil')) {
        return;
    }
    window.pagimarChannel.then(function (objects) {
        start(objects.pagimarDrag);
    });
})();
