#pragma once
// Plain geometry records: a point, a size, and a rectangle given by its left,
// top, right and bottom edges (right and bottom exclusive).

#include <cstdint>

inline int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

// The first when equal.
inline int MinInt(int a, int b)
{
    return b < a ? b : a;
}

struct CSize {
    int32_t cx = 0;
    int32_t cy = 0;

    CSize() = default;
    CSize(int32_t width, int32_t height) : cx(width), cy(height) {}
    bool operator==(const CSize&) const = default;
};

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    CPoint() = default;
    CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator==(const CPoint&) const = default;
    CPoint operator+(const CPoint& other) const { return CPoint(x + other.x, y + other.y); }
    CPoint operator-(const CPoint& other) const { return CPoint(x - other.x, y - other.y); }
    CPoint& operator+=(const CPoint& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    CPoint& operator-=(const CPoint& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
};

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    CRect() = default;
    CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    CRect(const CPoint& topLeft, const CSize& size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy)
    {
    }
    bool operator==(const CRect&) const = default;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(const CPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int32_t dx, int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(const CPoint& delta) { OffsetRect(delta.x, delta.y); }

    void NormalizeRect()
    {
        if (right < left) {
            int32_t t = left;
            left = right;
            right = t;
        }
        if (bottom < top) {
            int32_t t = top;
            top = bottom;
            bottom = t;
        }
    }
    void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void InflateRect(int32_t dx, int32_t dy) { InflateRect(dx, dy, dx, dy); }
    void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void DeflateRect(int32_t dx, int32_t dy) { DeflateRect(dx, dy, dx, dy); }

    // The overlap of two rectangles; false (and an empty rectangle) when
    // they do not overlap.
    bool IntersectRect(const CRect& a, const CRect& b)
    {
        SetRect(MaxInt(a.left, b.left), MaxInt(a.top, b.top), MinInt(a.right, b.right), MinInt(a.bottom, b.bottom));
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // The smallest rectangle holding both; empty ones are ignored.
    bool UnionRect(const CRect& a, const CRect& b)
    {
        if (a.IsRectEmpty())
            *this = b;
        else if (b.IsRectEmpty())
            *this = a;
        else
            SetRect(MinInt(a.left, b.left), MinInt(a.top, b.top), MaxInt(a.right, b.right), MaxInt(a.bottom, b.bottom));
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
};
