#include "schedule/place_estimate.h"

#include <array>
#include <cmath>

namespace schedule {

namespace {

// One place for each zone: its capital or the city Windows names for it, in
// decimal degrees. The standard offsets are Windows' own (daylight saving apart).
constexpr std::array<ZonePlace, 142> kZonePlaces{{
    {u"Dateline Standard Time", -720, 0.19, -176.48},               // Baker Island
    {u"UTC-11", -660, -14.28, -170.70},                             // Pago Pago
    {u"Aleutian Standard Time", -600, 51.88, -176.66},              // Adak
    {u"Hawaiian Standard Time", -600, 21.31, -157.86},              // Honolulu
    {u"Marquesas Standard Time", -570, -8.91, -140.10},             // Taiohae
    {u"Alaskan Standard Time", -540, 61.22, -149.90},               // Anchorage
    {u"UTC-09", -540, -23.12, -134.97},                             // Rikitea
    {u"Pacific Standard Time (Mexico)", -480, 32.51, -117.04},      // Tijuana
    {u"UTC-08", -480, -25.07, -130.10},                             // Adamstown
    {u"Pacific Standard Time", -480, 34.05, -118.24},               // Los Angeles
    {u"US Mountain Standard Time", -420, 33.45, -112.07},           // Phoenix
    {u"Mountain Standard Time (Mexico)", -420, 23.25, -106.41},     // Mazatlan
    {u"Mountain Standard Time", -420, 39.74, -104.99},              // Denver
    {u"Yukon Standard Time", -420, 60.72, -135.06},                 // Whitehorse
    {u"Central America Standard Time", -360, 14.63, -90.51},        // Guatemala City
    {u"Central Standard Time", -360, 41.88, -87.63},                // Chicago
    {u"Easter Island Standard Time", -360, -27.15, -109.43},        // Hanga Roa
    {u"Central Standard Time (Mexico)", -360, 19.43, -99.13},       // Mexico City
    {u"Canada Central Standard Time", -360, 50.45, -104.61},        // Regina
    {u"SA Pacific Standard Time", -300, 4.71, -74.07},              // Bogota
    {u"Eastern Standard Time (Mexico)", -300, 21.16, -86.85},       // Cancun
    {u"Eastern Standard Time", -300, 40.71, -74.01},                // New York
    {u"Haiti Standard Time", -300, 18.54, -72.34},                  // Port-au-Prince
    {u"Cuba Standard Time", -300, 23.11, -82.37},                   // Havana
    {u"US Eastern Standard Time", -300, 39.77, -86.16},             // Indianapolis
    {u"Turks And Caicos Standard Time", -300, 21.47, -71.14},       // Cockburn Town
    {u"Paraguay Standard Time", -240, -25.26, -57.58},              // Asuncion
    {u"Atlantic Standard Time", -240, 44.65, -63.57},               // Halifax
    {u"Venezuela Standard Time", -240, 10.49, -66.88},              // Caracas
    {u"Central Brazilian Standard Time", -240, -15.60, -56.10},     // Cuiaba
    {u"SA Western Standard Time", -240, -16.50, -68.15},            // La Paz
    {u"Pacific SA Standard Time", -240, -33.45, -70.67},            // Santiago
    {u"Newfoundland Standard Time", -210, 47.56, -52.71},           // St. John's
    {u"Tocantins Standard Time", -180, -7.19, -48.21},              // Araguaina
    {u"E. South America Standard Time", -180, -23.55, -46.63},      // Sao Paulo
    {u"SA Eastern Standard Time", -180, 4.92, -52.33},              // Cayenne
    {u"Argentina Standard Time", -180, -34.60, -58.38},             // Buenos Aires
    {u"Greenland Standard Time", -180, 64.18, -51.72},              // Nuuk
    {u"Montevideo Standard Time", -180, -34.90, -56.16},            // Montevideo
    {u"Magallanes Standard Time", -180, -53.16, -70.91},            // Punta Arenas
    {u"Saint Pierre Standard Time", -180, 46.78, -56.18},           // Saint-Pierre
    {u"Bahia Standard Time", -180, -12.97, -38.50},                 // Salvador
    {u"UTC-02", -120, -54.28, -36.51},                              // Grytviken
    {u"Mid-Atlantic Standard Time", -120, -3.85, -32.42},           // Fernando de Noronha
    {u"Azores Standard Time", -60, 37.74, -25.67},                  // Ponta Delgada
    {u"Cape Verde Standard Time", -60, 14.93, -23.51},              // Praia
    {u"UTC", 0, 51.48, 0.00},                                       // Greenwich
    {u"GMT Standard Time", 0, 51.51, -0.13},                        // London
    {u"Greenwich Standard Time", 0, 64.15, -21.94},                 // Reykjavik
    {u"Sao Tome Standard Time", 0, 0.34, 6.73},                     // Sao Tome
    {u"Morocco Standard Time", 60, 33.57, -7.59},                   // Casablanca
    {u"W. Europe Standard Time", 60, 52.52, 13.40},                 // Berlin
    {u"Central Europe Standard Time", 60, 47.50, 19.04},            // Budapest
    {u"Romance Standard Time", 60, 48.86, 2.35},                    // Paris
    {u"Central European Standard Time", 60, 52.23, 21.01},          // Warsaw
    {u"W. Central Africa Standard Time", 60, 6.52, 3.38},           // Lagos
    {u"Jordan Standard Time", 180, 31.95, 35.93},                   // Amman
    {u"GTB Standard Time", 120, 44.43, 26.10},                      // Bucharest
    {u"Middle East Standard Time", 120, 33.89, 35.50},              // Beirut
    {u"Egypt Standard Time", 120, 30.04, 31.24},                    // Cairo
    {u"E. Europe Standard Time", 120, 47.01, 28.86},                // Chisinau
    {u"Syria Standard Time", 180, 33.51, 36.28},                    // Damascus
    {u"West Bank Standard Time", 120, 31.53, 35.10},                // Hebron
    {u"South Africa Standard Time", 120, -26.20, 28.05},            // Johannesburg
    {u"FLE Standard Time", 120, 50.45, 30.52},                      // Kyiv
    {u"Israel Standard Time", 120, 31.77, 35.21},                   // Jerusalem
    {u"South Sudan Standard Time", 120, 4.85, 31.58},               // Juba
    {u"Kaliningrad Standard Time", 120, 54.71, 20.51},              // Kaliningrad
    {u"Sudan Standard Time", 120, 15.50, 32.56},                    // Khartoum
    {u"Libya Standard Time", 120, 32.89, 13.19},                    // Tripoli
    {u"Namibia Standard Time", 120, -22.56, 17.08},                 // Windhoek
    {u"Arabic Standard Time", 180, 33.31, 44.37},                   // Baghdad
    {u"Turkey Standard Time", 180, 41.01, 28.98},                   // Istanbul
    {u"Arab Standard Time", 180, 24.71, 46.68},                     // Riyadh
    {u"Belarus Standard Time", 180, 53.90, 27.56},                  // Minsk
    {u"Russian Standard Time", 180, 55.76, 37.62},                  // Moscow
    {u"E. Africa Standard Time", 180, -1.29, 36.82},                // Nairobi
    {u"Volgograd Standard Time", 180, 48.71, 44.51},                // Volgograd
    {u"Iran Standard Time", 210, 35.69, 51.39},                     // Tehran
    {u"Arabian Standard Time", 240, 25.20, 55.27},                  // Dubai
    {u"Astrakhan Standard Time", 240, 46.35, 48.04},                // Astrakhan
    {u"Azerbaijan Standard Time", 240, 40.41, 49.87},               // Baku
    {u"Russia Time Zone 3", 240, 53.20, 50.15},                     // Samara
    {u"Mauritius Standard Time", 240, -20.16, 57.50},               // Port Louis
    {u"Saratov Standard Time", 240, 51.53, 46.03},                  // Saratov
    {u"Georgian Standard Time", 240, 41.72, 44.79},                 // Tbilisi
    {u"Caucasus Standard Time", 240, 40.18, 44.51},                 // Yerevan
    {u"Armenian Standard Time", 240, 40.18, 44.51},                 // Yerevan (older Windows)
    {u"Afghanistan Standard Time", 270, 34.56, 69.21},              // Kabul
    {u"West Asia Standard Time", 300, 41.30, 69.24},                // Tashkent
    {u"Ekaterinburg Standard Time", 300, 56.84, 60.61},             // Yekaterinburg
    {u"Pakistan Standard Time", 300, 24.86, 67.01},                 // Karachi
    {u"Qyzylorda Standard Time", 300, 44.85, 65.51},                // Kyzylorda
    {u"India Standard Time", 330, 28.61, 77.21},                    // New Delhi
    {u"Sri Lanka Standard Time", 330, 6.93, 79.86},                 // Colombo
    {u"Nepal Standard Time", 345, 27.72, 85.32},                    // Kathmandu
    {u"Central Asia Standard Time", 360, 42.87, 74.59},             // Bishkek
    {u"Bangladesh Standard Time", 360, 23.81, 90.41},               // Dhaka
    {u"Omsk Standard Time", 360, 54.99, 73.37},                     // Omsk
    {u"Myanmar Standard Time", 390, 16.87, 96.20},                  // Yangon
    {u"SE Asia Standard Time", 420, 13.76, 100.50},                 // Bangkok
    {u"Altai Standard Time", 420, 53.35, 83.78},                    // Barnaul
    {u"W. Mongolia Standard Time", 420, 48.01, 91.64},              // Khovd
    {u"North Asia Standard Time", 420, 56.01, 92.89},               // Krasnoyarsk
    {u"N. Central Asia Standard Time", 420, 55.01, 82.93},          // Novosibirsk
    {u"Tomsk Standard Time", 420, 56.50, 84.97},                    // Tomsk
    {u"China Standard Time", 480, 39.90, 116.41},                   // Beijing
    {u"North Asia East Standard Time", 480, 52.29, 104.30},         // Irkutsk
    {u"Singapore Standard Time", 480, 1.35, 103.82},                // Singapore
    {u"W. Australia Standard Time", 480, -31.95, 115.86},           // Perth
    {u"Taipei Standard Time", 480, 25.03, 121.57},                  // Taipei
    {u"Ulaanbaatar Standard Time", 480, 47.89, 106.91},             // Ulaanbaatar
    {u"Aus Central W. Standard Time", 525, -31.68, 128.88},         // Eucla
    {u"Transbaikal Standard Time", 540, 52.03, 113.50},             // Chita
    {u"Tokyo Standard Time", 540, 35.68, 139.69},                   // Tokyo
    {u"North Korea Standard Time", 540, 39.04, 125.76},             // Pyongyang
    {u"Korea Standard Time", 540, 37.57, 126.98},                   // Seoul
    {u"Yakutsk Standard Time", 540, 62.03, 129.73},                 // Yakutsk
    {u"Cen. Australia Standard Time", 570, -34.93, 138.60},         // Adelaide
    {u"AUS Central Standard Time", 570, -12.46, 130.84},            // Darwin
    {u"E. Australia Standard Time", 600, -27.47, 153.03},           // Brisbane
    {u"AUS Eastern Standard Time", 600, -33.87, 151.21},            // Sydney
    {u"West Pacific Standard Time", 600, -9.44, 147.18},            // Port Moresby
    {u"Tasmania Standard Time", 600, -42.88, 147.33},               // Hobart
    {u"Vladivostok Standard Time", 600, 43.12, 131.89},             // Vladivostok
    {u"Lord Howe Standard Time", 630, -31.55, 159.08},              // Lord Howe Island
    {u"Bougainville Standard Time", 660, -5.43, 154.67},            // Buka
    {u"Russia Time Zone 10", 660, 67.46, 153.71},                   // Srednekolymsk
    {u"Magadan Standard Time", 660, 59.56, 150.80},                 // Magadan
    {u"Norfolk Standard Time", 660, -29.06, 167.96},                // Kingston
    {u"Sakhalin Standard Time", 660, 46.96, 142.73},                // Yuzhno-Sakhalinsk
    {u"Central Pacific Standard Time", 660, -9.43, 159.95},         // Honiara
    {u"Russia Time Zone 11", 720, 53.02, 158.65},                   // Petropavlovsk-Kamchatsky
    {u"Kamchatka Standard Time", 720, 53.02, 158.65},               // the same (older Windows)
    {u"New Zealand Standard Time", 720, -36.85, 174.76},            // Auckland
    {u"UTC+12", 720, 1.45, 173.00},                                 // Tarawa
    {u"Fiji Standard Time", 720, -18.14, 178.44},                   // Suva
    {u"Chatham Islands Standard Time", 765, -43.95, -176.56},       // Waitangi
    {u"UTC+13", 780, -9.38, -171.25},                               // Fakaofo
    {u"Tonga Standard Time", 780, -21.14, -175.20},                 // Nuku'alofa
    {u"Samoa Standard Time", 780, -13.83, -171.76},                 // Apia
    {u"Line Islands Standard Time", 840, 1.87, -157.43},            // Kiritimati
}};

}  // namespace

std::span<const ZonePlace> ZonePlaces() { return kZonePlaces; }

std::optional<ZonePlace> PlaceForZone(std::u16string_view key) {
    for (const ZonePlace& place : kZonePlaces)
        if (place.key == key) return place;
    return std::nullopt;
}

PlaceEstimate EstimatePlace(std::u16string_view zoneKey, std::int32_t standardOffsetMinutes) {
    if (const std::optional<ZonePlace> place = PlaceForZone(zoneKey)) return {true, place->latitude, place->longitude};
    // An hour of offset is fifteen degrees; offsets past +12 h lie west of the date line.
    double longitude = std::fmod(standardOffsetMinutes / 4.0 + 180.0, 360.0);
    if (longitude < 0.0) longitude += 360.0;
    return {false, 0.0, longitude - 180.0};
}

}  // namespace schedule
