// The glue of the fixture.
#pragma once
