// Vertex program of the movie planes: as the plain one; both planes share the
// texture coordinates.
attribute vec3 aPos;
attribute vec2 aTc;
attribute vec4 aColor;
attribute vec2 aRef;

uniform vec4 uST;
uniform vec2 uTcScale;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    gl_Position = vec4(aPos.xy * uST.xy + uST.zw, 0.0, 1.0);
    vTc = aTc * uTcScale;
    vColor = aColor;
}
