// Where the schedule places the sun when settings.ini names no place: data
// only, read by place_estimate.cpp. Decimal degrees, north and east positive.
#include <array>

#include "schedule/place_estimate.h"

namespace schedule {

namespace {

// One place for each time zone Windows ships, found by the zone's registry key:
// its capital or the city Windows names for it, with the country it lies in.
// The standard offsets are Windows' own (daylight saving apart).
constexpr std::array<ZonePlace, 144> kZonePlaces{{
    {u"Dateline Standard Time", -720, u"UM", 0.19, -176.48},            // Baker Island
    {u"UTC-11", -660, u"AS", -14.28, -170.70},                          // Pago Pago
    {u"Aleutian Standard Time", -600, u"US", 51.88, -176.66},           // Adak
    {u"Hawaiian Standard Time", -600, u"US", 21.31, -157.86},           // Honolulu
    {u"Marquesas Standard Time", -570, u"PF", -8.91, -140.10},          // Taiohae
    {u"Alaskan Standard Time", -540, u"US", 61.22, -149.90},            // Anchorage
    {u"UTC-09", -540, u"PF", -23.12, -134.97},                          // Rikitea
    {u"Pacific Standard Time (Mexico)", -480, u"MX", 32.51, -117.04},   // Tijuana
    {u"UTC-08", -480, u"PN", -25.07, -130.10},                          // Adamstown
    {u"Pacific Standard Time", -480, u"US", 34.05, -118.24},            // Los Angeles
    {u"US Mountain Standard Time", -420, u"US", 33.45, -112.07},        // Phoenix
    {u"Mountain Standard Time (Mexico)", -420, u"MX", 23.25, -106.41},  // Mazatlan
    {u"Mexico Standard Time 2", -420, u"MX", 28.63, -106.09},           // Chihuahua (older Windows)
    {u"Mountain Standard Time", -420, u"US", 39.74, -104.99},           // Denver
    {u"Yukon Standard Time", -420, u"CA", 60.72, -135.06},              // Whitehorse
    {u"Central America Standard Time", -360, u"GT", 14.63, -90.51},     // Guatemala City
    {u"Central Standard Time", -360, u"US", 41.88, -87.63},             // Chicago
    {u"Easter Island Standard Time", -360, u"CL", -27.15, -109.43},     // Hanga Roa
    {u"Central Standard Time (Mexico)", -360, u"MX", 19.43, -99.13},    // Mexico City
    {u"Mexico Standard Time", -360, u"MX", 19.43, -99.13},              // Mexico City (older Windows)
    {u"Canada Central Standard Time", -360, u"CA", 50.45, -104.61},     // Regina
    {u"SA Pacific Standard Time", -300, u"CO", 4.71, -74.07},           // Bogota
    {u"Eastern Standard Time (Mexico)", -300, u"MX", 21.16, -86.85},    // Cancun
    {u"Eastern Standard Time", -300, u"US", 40.71, -74.01},             // New York
    {u"Haiti Standard Time", -300, u"HT", 18.54, -72.34},               // Port-au-Prince
    {u"Cuba Standard Time", -300, u"CU", 23.11, -82.37},                // Havana
    {u"US Eastern Standard Time", -300, u"US", 39.77, -86.16},          // Indianapolis
    {u"Turks And Caicos Standard Time", -300, u"TC", 21.47, -71.14},    // Cockburn Town
    {u"Paraguay Standard Time", -240, u"PY", -25.26, -57.58},           // Asuncion
    {u"Atlantic Standard Time", -240, u"CA", 44.65, -63.57},            // Halifax
    {u"Venezuela Standard Time", -240, u"VE", 10.49, -66.88},           // Caracas
    {u"Central Brazilian Standard Time", -240, u"BR", -15.60, -56.10},  // Cuiaba
    {u"SA Western Standard Time", -240, u"BO", -16.50, -68.15},         // La Paz
    {u"Pacific SA Standard Time", -240, u"CL", -33.45, -70.67},         // Santiago
    {u"Newfoundland Standard Time", -210, u"CA", 47.56, -52.71},        // St. John's
    {u"Tocantins Standard Time", -180, u"BR", -7.19, -48.21},           // Araguaina
    {u"E. South America Standard Time", -180, u"BR", -23.55, -46.63},   // Sao Paulo
    {u"SA Eastern Standard Time", -180, u"GF", 4.92, -52.33},           // Cayenne
    {u"Argentina Standard Time", -180, u"AR", -34.60, -58.38},          // Buenos Aires
    {u"Greenland Standard Time", -180, u"GL", 64.18, -51.72},           // Nuuk
    {u"Montevideo Standard Time", -180, u"UY", -34.90, -56.16},         // Montevideo
    {u"Magallanes Standard Time", -180, u"CL", -53.16, -70.91},         // Punta Arenas
    {u"Saint Pierre Standard Time", -180, u"PM", 46.78, -56.18},        // Saint-Pierre
    {u"Bahia Standard Time", -180, u"BR", -12.97, -38.50},              // Salvador
    {u"UTC-02", -120, u"GS", -54.28, -36.51},                           // Grytviken
    {u"Mid-Atlantic Standard Time", -120, u"BR", -3.85, -32.42},        // Fernando de Noronha
    {u"Azores Standard Time", -60, u"PT", 37.74, -25.67},               // Ponta Delgada
    {u"Cape Verde Standard Time", -60, u"CV", 14.93, -23.51},           // Praia
    {u"UTC", 0, u"GB", 51.48, 0.00},                                    // Greenwich
    {u"GMT Standard Time", 0, u"GB", 51.51, -0.13},                     // London
    {u"Greenwich Standard Time", 0, u"CI", 6.82, -5.28},                // Yamoussoukro, amid the zone's people in West Africa
    {u"Sao Tome Standard Time", 0, u"ST", 0.34, 6.73},                  // Sao Tome
    {u"Morocco Standard Time", 60, u"MA", 33.57, -7.59},                // Casablanca
    {u"W. Europe Standard Time", 60, u"DE", 52.52, 13.40},              // Berlin
    {u"Central Europe Standard Time", 60, u"HU", 47.50, 19.04},         // Budapest
    {u"Romance Standard Time", 60, u"FR", 48.86, 2.35},                 // Paris
    {u"Central European Standard Time", 60, u"PL", 52.23, 21.01},       // Warsaw
    {u"W. Central Africa Standard Time", 60, u"NG", 6.52, 3.38},        // Lagos
    {u"Jordan Standard Time", 180, u"JO", 31.95, 35.93},                // Amman
    {u"GTB Standard Time", 120, u"RO", 44.43, 26.10},                   // Bucharest
    {u"Middle East Standard Time", 120, u"LB", 33.89, 35.50},           // Beirut
    {u"Egypt Standard Time", 120, u"EG", 30.04, 31.24},                 // Cairo
    {u"E. Europe Standard Time", 120, u"MD", 47.01, 28.86},             // Chisinau
    {u"Syria Standard Time", 180, u"SY", 33.51, 36.28},                 // Damascus
    {u"West Bank Standard Time", 120, u"PS", 31.53, 35.10},             // Hebron
    {u"South Africa Standard Time", 120, u"ZA", -26.20, 28.05},         // Johannesburg
    {u"FLE Standard Time", 120, u"UA", 50.45, 30.52},                   // Kyiv
    {u"Israel Standard Time", 120, u"IL", 31.77, 35.21},                // Jerusalem
    {u"South Sudan Standard Time", 120, u"SS", 4.85, 31.58},            // Juba
    {u"Kaliningrad Standard Time", 120, u"RU", 54.71, 20.51},           // Kaliningrad
    {u"Sudan Standard Time", 120, u"SD", 15.50, 32.56},                 // Khartoum
    {u"Libya Standard Time", 120, u"LY", 32.89, 13.19},                 // Tripoli
    {u"Namibia Standard Time", 120, u"NA", -22.56, 17.08},              // Windhoek
    {u"Arabic Standard Time", 180, u"IQ", 33.31, 44.37},                // Baghdad
    {u"Turkey Standard Time", 180, u"TR", 41.01, 28.98},                // Istanbul
    {u"Arab Standard Time", 180, u"SA", 24.71, 46.68},                  // Riyadh
    {u"Belarus Standard Time", 180, u"BY", 53.90, 27.56},               // Minsk
    {u"Russian Standard Time", 180, u"RU", 55.76, 37.62},               // Moscow
    {u"E. Africa Standard Time", 180, u"KE", -1.29, 36.82},             // Nairobi
    {u"Volgograd Standard Time", 180, u"RU", 48.71, 44.51},             // Volgograd
    {u"Iran Standard Time", 210, u"IR", 35.69, 51.39},                  // Tehran
    {u"Arabian Standard Time", 240, u"AE", 25.20, 55.27},               // Dubai
    {u"Astrakhan Standard Time", 240, u"RU", 46.35, 48.04},             // Astrakhan
    {u"Azerbaijan Standard Time", 240, u"AZ", 40.41, 49.87},            // Baku
    {u"Russia Time Zone 3", 240, u"RU", 53.20, 50.15},                  // Samara
    {u"Mauritius Standard Time", 240, u"MU", -20.16, 57.50},            // Port Louis
    {u"Saratov Standard Time", 240, u"RU", 51.53, 46.03},               // Saratov
    {u"Georgian Standard Time", 240, u"GE", 41.72, 44.79},              // Tbilisi
    {u"Caucasus Standard Time", 240, u"AM", 40.18, 44.51},              // Yerevan
    {u"Armenian Standard Time", 240, u"AM", 40.18, 44.51},              // Yerevan (older Windows)
    {u"Afghanistan Standard Time", 270, u"AF", 34.56, 69.21},           // Kabul
    {u"West Asia Standard Time", 300, u"UZ", 41.30, 69.24},             // Tashkent
    {u"Ekaterinburg Standard Time", 300, u"RU", 56.84, 60.61},          // Yekaterinburg
    {u"Pakistan Standard Time", 300, u"PK", 24.86, 67.01},              // Karachi
    {u"Qyzylorda Standard Time", 300, u"KZ", 44.85, 65.51},             // Kyzylorda
    {u"India Standard Time", 330, u"IN", 28.61, 77.21},                 // New Delhi
    {u"Sri Lanka Standard Time", 330, u"LK", 6.93, 79.86},              // Colombo
    {u"Nepal Standard Time", 345, u"NP", 27.72, 85.32},                 // Kathmandu
    {u"Central Asia Standard Time", 360, u"KG", 42.87, 74.59},          // Bishkek
    {u"Bangladesh Standard Time", 360, u"BD", 23.81, 90.41},            // Dhaka
    {u"Omsk Standard Time", 360, u"RU", 54.99, 73.37},                  // Omsk
    {u"Myanmar Standard Time", 390, u"MM", 16.87, 96.20},               // Yangon
    {u"SE Asia Standard Time", 420, u"TH", 13.76, 100.50},              // Bangkok
    {u"Altai Standard Time", 420, u"RU", 53.35, 83.78},                 // Barnaul
    {u"W. Mongolia Standard Time", 420, u"MN", 48.01, 91.64},           // Khovd
    {u"North Asia Standard Time", 420, u"RU", 56.01, 92.89},            // Krasnoyarsk
    {u"N. Central Asia Standard Time", 420, u"RU", 55.01, 82.93},       // Novosibirsk
    {u"Tomsk Standard Time", 420, u"RU", 56.50, 84.97},                 // Tomsk
    {u"China Standard Time", 480, u"CN", 39.90, 116.41},                // Beijing
    {u"North Asia East Standard Time", 480, u"RU", 52.29, 104.30},      // Irkutsk
    {u"Singapore Standard Time", 480, u"SG", 1.35, 103.82},             // Singapore
    {u"W. Australia Standard Time", 480, u"AU", -31.95, 115.86},        // Perth
    {u"Taipei Standard Time", 480, u"TW", 25.03, 121.57},               // Taipei
    {u"Ulaanbaatar Standard Time", 480, u"MN", 47.89, 106.91},          // Ulaanbaatar
    {u"Aus Central W. Standard Time", 525, u"AU", -31.68, 128.88},      // Eucla
    {u"Transbaikal Standard Time", 540, u"RU", 52.03, 113.50},          // Chita
    {u"Tokyo Standard Time", 540, u"JP", 35.68, 139.69},                // Tokyo
    {u"North Korea Standard Time", 540, u"KP", 39.04, 125.76},          // Pyongyang
    {u"Korea Standard Time", 540, u"KR", 37.57, 126.98},                // Seoul
    {u"Yakutsk Standard Time", 540, u"RU", 62.03, 129.73},              // Yakutsk
    {u"Cen. Australia Standard Time", 570, u"AU", -34.93, 138.60},      // Adelaide
    {u"AUS Central Standard Time", 570, u"AU", -12.46, 130.84},         // Darwin
    {u"E. Australia Standard Time", 600, u"AU", -27.47, 153.03},        // Brisbane
    {u"AUS Eastern Standard Time", 600, u"AU", -33.87, 151.21},         // Sydney
    {u"West Pacific Standard Time", 600, u"PG", -9.44, 147.18},         // Port Moresby
    {u"Tasmania Standard Time", 600, u"AU", -42.88, 147.33},            // Hobart
    {u"Vladivostok Standard Time", 600, u"RU", 43.12, 131.89},          // Vladivostok
    {u"Lord Howe Standard Time", 630, u"AU", -31.55, 159.08},           // Lord Howe Island
    {u"Bougainville Standard Time", 660, u"PG", -5.43, 154.67},         // Buka
    {u"Russia Time Zone 10", 660, u"RU", 67.46, 153.71},                // Srednekolymsk
    {u"Magadan Standard Time", 660, u"RU", 59.56, 150.80},              // Magadan
    {u"Norfolk Standard Time", 660, u"NF", -29.06, 167.96},             // Kingston
    {u"Sakhalin Standard Time", 660, u"RU", 46.96, 142.73},             // Yuzhno-Sakhalinsk
    {u"Central Pacific Standard Time", 660, u"SB", -9.43, 159.95},      // Honiara
    {u"Russia Time Zone 11", 720, u"RU", 53.02, 158.65},                // Petropavlovsk-Kamchatsky
    {u"Kamchatka Standard Time", 720, u"RU", 53.02, 158.65},            // the same (older Windows)
    {u"New Zealand Standard Time", 720, u"NZ", -36.85, 174.76},         // Auckland
    {u"UTC+12", 720, u"KI", 1.45, 173.00},                              // Tarawa
    {u"Fiji Standard Time", 720, u"FJ", -18.14, 178.44},                // Suva
    {u"Chatham Islands Standard Time", 765, u"NZ", -43.95, -176.56},    // Waitangi
    {u"UTC+13", 780, u"TK", -9.38, -171.25},                            // Fakaofo
    {u"Tonga Standard Time", 780, u"TO", -21.14, -175.20},              // Nuku'alofa
    {u"Samoa Standard Time", 780, u"WS", -13.83, -171.76},              // Apia
    {u"Line Islands Standard Time", 840, u"KI", 1.87, -157.43},         // Kiritimati
}};

// A place of the country inside the zone, for each country (ISO 3166 code) and
// zone where the zone's own place above lies elsewhere: the most populous city,
// or where one clock spans a wide country, a city near the middle of where its
// people live, so that sunset is near its users' own across the country.
constexpr std::array<CountryPlace, 194> kCountryPlaces{{
    {u"AD", u"W. Europe Standard Time", 42.51, 1.52},                   // Andorra la Vella
    {u"AG", u"SA Western Standard Time", 17.12, -61.85},                // St. John's
    {u"AI", u"SA Western Standard Time", 18.22, -63.06},                // The Valley
    {u"AL", u"Central Europe Standard Time", 41.33, 19.82},             // Tirana
    {u"AO", u"W. Central Africa Standard Time", -8.84, 13.23},          // Luanda
    {u"AT", u"W. Europe Standard Time", 48.21, 16.37},                  // Vienna
    {u"AU", u"AUS Eastern Standard Time", -35.28, 149.13},              // Canberra, between Sydney and Melbourne
    {u"AW", u"SA Western Standard Time", 12.52, -70.03},                // Oranjestad
    {u"AX", u"FLE Standard Time", 60.10, 19.94},                        // Mariehamn
    {u"BA", u"Central European Standard Time", 43.86, 18.41},           // Sarajevo
    {u"BB", u"SA Western Standard Time", 13.10, -59.62},                // Bridgetown
    {u"BE", u"Romance Standard Time", 50.85, 4.35},                     // Brussels
    {u"BF", u"Greenwich Standard Time", 12.37, -1.52},                  // Ouagadougou
    {u"BG", u"FLE Standard Time", 42.70, 23.32},                        // Sofia
    {u"BH", u"Arab Standard Time", 26.23, 50.59},                       // Manama
    {u"BI", u"South Africa Standard Time", -3.38, 29.36},               // Bujumbura
    {u"BJ", u"W. Central Africa Standard Time", 6.37, 2.39},            // Cotonou
    {u"BL", u"SA Western Standard Time", 17.90, -62.85},                // Gustavia
    {u"BM", u"Atlantic Standard Time", 32.29, -64.78},                  // Hamilton
    {u"BN", u"Singapore Standard Time", 4.90, 114.94},                  // Bandar Seri Begawan
    {u"BQ", u"SA Western Standard Time", 12.15, -68.27},                // Kralendijk
    {u"BR", u"SA Eastern Standard Time", -3.73, -38.52},                // Fortaleza
    {u"BR", u"SA Western Standard Time", -3.12, -60.02},                // Manaus
    {u"BR", u"SA Pacific Standard Time", -9.97, -67.81},                // Rio Branco
    {u"BR", u"UTC-02", -3.85, -32.42},                                  // Fernando de Noronha
    {u"BS", u"Eastern Standard Time", 25.05, -77.35},                   // Nassau
    {u"BT", u"Bangladesh Standard Time", 27.47, 89.64},                 // Thimphu
    {u"BW", u"South Africa Standard Time", -24.65, 25.91},              // Gaborone
    {u"BZ", u"Central America Standard Time", 17.50, -88.20},           // Belize City
    {u"CA", u"Eastern Standard Time", 45.42, -75.70},                   // Ottawa, between Toronto and Montreal
    {u"CA", u"Central Standard Time", 49.90, -97.14},                   // Winnipeg
    {u"CA", u"Mountain Standard Time", 51.05, -114.07},                 // Calgary
    {u"CA", u"Pacific Standard Time", 49.28, -123.12},                  // Vancouver
    {u"CC", u"Myanmar Standard Time", -12.19, 96.83},                   // West Island
    {u"CD", u"W. Central Africa Standard Time", -4.44, 15.27},          // Kinshasa
    {u"CD", u"South Africa Standard Time", -11.66, 27.48},              // Lubumbashi
    {u"CF", u"W. Central Africa Standard Time", 4.39, 18.56},           // Bangui
    {u"CG", u"W. Central Africa Standard Time", -4.27, 15.28},          // Brazzaville
    {u"CH", u"W. Europe Standard Time", 47.37, 8.54},                   // Zurich
    {u"CI", u"Greenwich Standard Time", 5.36, -4.01},                   // Abidjan
    {u"CK", u"Hawaiian Standard Time", -21.21, -159.78},                // Avarua
    {u"CM", u"W. Central Africa Standard Time", 4.05, 9.77},            // Douala
    {u"CN", u"China Standard Time", 32.89, 115.81},                     // Fuyang: one clock spans China, this is near the middle of where most of its people live
    {u"CN", u"Central Asia Standard Time", 43.83, 87.62},               // Urumqi, on Xinjiang's own clock
    {u"CR", u"Central America Standard Time", 9.93, -84.08},            // San Jose
    {u"CW", u"SA Western Standard Time", 12.11, -68.93},                // Willemstad
    {u"CX", u"SE Asia Standard Time", -10.42, 105.68},                  // Flying Fish Cove
    {u"CY", u"GTB Standard Time", 35.17, 33.36},                        // Nicosia
    {u"CZ", u"Central Europe Standard Time", 50.08, 14.44},             // Prague
    {u"DJ", u"E. Africa Standard Time", 11.59, 43.15},                  // Djibouti
    {u"DK", u"Romance Standard Time", 55.68, 12.57},                    // Copenhagen
    {u"DM", u"SA Western Standard Time", 15.30, -61.39},                // Roseau
    {u"DO", u"SA Western Standard Time", 18.49, -69.93},                // Santo Domingo
    {u"DZ", u"W. Central Africa Standard Time", 36.75, 3.06},           // Algiers
    {u"EC", u"SA Pacific Standard Time", -2.19, -79.89},                // Guayaquil
    {u"EC", u"Central America Standard Time", -0.74, -90.31},           // Puerto Ayora
    {u"EE", u"FLE Standard Time", 59.44, 24.75},                        // Tallinn
    {u"EH", u"Morocco Standard Time", 27.15, -13.20},                   // Laayoune
    {u"ER", u"E. Africa Standard Time", 15.32, 38.93},                  // Asmara
    {u"ES", u"Romance Standard Time", 40.42, -3.70},                    // Madrid
    {u"ES", u"GMT Standard Time", 28.12, -15.43},                       // Las Palmas
    {u"ET", u"E. Africa Standard Time", 9.03, 38.74},                   // Addis Ababa
    {u"FI", u"FLE Standard Time", 60.17, 24.94},                        // Helsinki
    {u"FK", u"SA Eastern Standard Time", -51.70, -57.85},               // Stanley
    {u"FM", u"West Pacific Standard Time", 7.45, 151.85},               // Weno
    {u"FM", u"Central Pacific Standard Time", 6.92, 158.16},            // Palikir
    {u"FO", u"GMT Standard Time", 62.01, -6.77},                        // Torshavn
    {u"GA", u"W. Central Africa Standard Time", 0.42, 9.47},            // Libreville
    {u"GD", u"SA Western Standard Time", 12.06, -61.75},                // St. George's
    {u"GG", u"GMT Standard Time", 49.45, -2.54},                        // St Peter Port
    {u"GH", u"Greenwich Standard Time", 5.60, -0.19},                   // Accra
    {u"GI", u"W. Europe Standard Time", 36.14, -5.35},                  // Gibraltar
    {u"GM", u"Greenwich Standard Time", 13.44, -16.68},                 // Serekunda
    {u"GN", u"Greenwich Standard Time", 9.64, -13.58},                  // Conakry
    {u"GP", u"SA Western Standard Time", 16.24, -61.53},                // Pointe-a-Pitre
    {u"GQ", u"W. Central Africa Standard Time", 1.86, 9.77},            // Bata
    {u"GR", u"GTB Standard Time", 37.98, 23.73},                        // Athens
    {u"GU", u"West Pacific Standard Time", 13.48, 144.75},              // Hagatna
    {u"GW", u"Greenwich Standard Time", 11.86, -15.60},                 // Bissau
    {u"GY", u"SA Western Standard Time", 6.80, -58.16},                 // Georgetown
    {u"HK", u"China Standard Time", 22.32, 114.17},                     // Hong Kong
    {u"HN", u"Central America Standard Time", 14.07, -87.19},           // Tegucigalpa
    {u"HR", u"Central European Standard Time", 45.81, 15.98},           // Zagreb
    {u"ID", u"SE Asia Standard Time", -6.21, 106.85},                   // Jakarta
    {u"ID", u"Singapore Standard Time", -5.15, 119.43},                 // Makassar
    {u"ID", u"Tokyo Standard Time", -2.53, 140.72},                     // Jayapura
    {u"IE", u"GMT Standard Time", 53.35, -6.26},                        // Dublin
    {u"IM", u"GMT Standard Time", 54.15, -4.48},                        // Douglas
    {u"IN", u"India Standard Time", 21.15, 79.09},                      // Nagpur, at the middle of India's one clock
    {u"IO", u"Central Asia Standard Time", -7.31, 72.41},               // Diego Garcia
    {u"IS", u"Greenwich Standard Time", 64.15, -21.94},                 // Reykjavik
    {u"IT", u"W. Europe Standard Time", 41.90, 12.50},                  // Rome
    {u"JE", u"GMT Standard Time", 49.19, -2.11},                        // St Helier
    {u"JM", u"SA Pacific Standard Time", 17.97, -76.79},                // Kingston
    {u"JP", u"Tokyo Standard Time", 34.69, 135.50},                     // Osaka, between Tokyo and Fukuoka
    {u"KH", u"SE Asia Standard Time", 11.56, 104.92},                   // Phnom Penh
    {u"KI", u"UTC+13", -2.81, -171.67},                                 // Kanton
    {u"KM", u"E. Africa Standard Time", -11.70, 43.26},                 // Moroni
    {u"KN", u"SA Western Standard Time", 17.30, -62.72},                // Basseterre
    {u"KW", u"Arab Standard Time", 29.38, 47.99},                       // Kuwait City
    {u"KY", u"SA Pacific Standard Time", 19.29, -81.37},                // George Town
    {u"KZ", u"Central Asia Standard Time", 43.24, 76.95},               // Almaty
    {u"KZ", u"West Asia Standard Time", 50.28, 57.17},                  // Aktobe
    {u"LA", u"SE Asia Standard Time", 17.98, 102.63},                   // Vientiane
    {u"LC", u"SA Western Standard Time", 14.01, -60.99},                // Castries
    {u"LI", u"W. Europe Standard Time", 47.14, 9.52},                   // Vaduz
    {u"LR", u"Greenwich Standard Time", 6.30, -10.80},                  // Monrovia
    {u"LS", u"South Africa Standard Time", -29.31, 27.48},              // Maseru
    {u"LT", u"FLE Standard Time", 54.69, 25.28},                        // Vilnius
    {u"LU", u"W. Europe Standard Time", 49.61, 6.13},                   // Luxembourg
    {u"LV", u"FLE Standard Time", 56.95, 24.11},                        // Riga
    {u"MC", u"W. Europe Standard Time", 43.74, 7.42},                   // Monaco
    {u"ME", u"Central European Standard Time", 42.44, 19.26},           // Podgorica
    {u"MF", u"SA Western Standard Time", 18.07, -63.08},                // Marigot
    {u"MG", u"E. Africa Standard Time", -18.88, 47.51},                 // Antananarivo
    {u"MH", u"UTC+12", 7.09, 171.38},                                   // Majuro
    {u"MK", u"Central European Standard Time", 42.00, 21.43},           // Skopje
    {u"ML", u"Greenwich Standard Time", 12.64, -8.00},                  // Bamako
    {u"MO", u"China Standard Time", 22.20, 113.54},                     // Macao
    {u"MP", u"West Pacific Standard Time", 15.18, 145.75},              // Saipan
    {u"MQ", u"SA Western Standard Time", 14.60, -61.07},                // Fort-de-France
    {u"MR", u"Greenwich Standard Time", 18.08, -15.98},                 // Nouakchott
    {u"MS", u"SA Western Standard Time", 16.79, -62.21},                // Brades
    {u"MT", u"W. Europe Standard Time", 35.90, 14.51},                  // Valletta
    {u"MV", u"West Asia Standard Time", 4.18, 73.51},                   // Male
    {u"MW", u"South Africa Standard Time", -13.96, 33.79},              // Lilongwe
    {u"MX", u"US Mountain Standard Time", 29.07, -110.96},              // Hermosillo
    {u"MX", u"Central Standard Time", 26.09, -98.28},                   // Reynosa
    {u"MX", u"Mountain Standard Time", 31.69, -106.42},                 // Ciudad Juarez
    {u"MY", u"Singapore Standard Time", 3.14, 101.69},                  // Kuala Lumpur
    {u"MZ", u"South Africa Standard Time", -25.97, 32.57},              // Maputo
    {u"NC", u"Central Pacific Standard Time", -22.28, 166.46},          // Noumea
    {u"NE", u"W. Central Africa Standard Time", 13.51, 2.11},           // Niamey
    {u"NG", u"W. Central Africa Standard Time", 9.08, 7.40},            // Abuja, between Lagos and Kano
    {u"NI", u"Central America Standard Time", 12.11, -86.24},           // Managua
    {u"NL", u"W. Europe Standard Time", 52.37, 4.90},                   // Amsterdam
    {u"NO", u"W. Europe Standard Time", 59.91, 10.75},                  // Oslo
    {u"NR", u"UTC+12", -0.55, 166.92},                                  // Yaren
    {u"NU", u"UTC-11", -19.06, -169.92},                                // Alofi
    {u"OM", u"Arabian Standard Time", 23.59, 58.41},                    // Muscat
    {u"PA", u"SA Pacific Standard Time", 8.98, -79.52},                 // Panama City
    {u"PE", u"SA Pacific Standard Time", -12.05, -77.04},               // Lima
    {u"PF", u"Hawaiian Standard Time", -17.54, -149.57},                // Papeete
    {u"PH", u"Singapore Standard Time", 14.60, 120.98},                 // Manila
    {u"PK", u"Pakistan Standard Time", 29.40, 71.68},                   // Bahawalpur, between Karachi and Lahore
    {u"PR", u"SA Western Standard Time", 18.47, -66.11},                // San Juan
    {u"PT", u"GMT Standard Time", 38.72, -9.14},                        // Lisbon
    {u"PW", u"Tokyo Standard Time", 7.34, 134.48},                      // Koror
    {u"QA", u"Arab Standard Time", 25.29, 51.53},                       // Doha
    {u"RE", u"Mauritius Standard Time", -20.88, 55.45},                 // Saint-Denis
    {u"RS", u"Central Europe Standard Time", 44.79, 20.45},             // Belgrade
    {u"RW", u"South Africa Standard Time", -1.95, 30.06},               // Kigali
    {u"SA", u"Arab Standard Time", 24.51, 44.39},                       // Dawadmi, between Riyadh and Jeddah
    {u"SC", u"Mauritius Standard Time", -4.62, 55.45},                  // Victoria
    {u"SE", u"W. Europe Standard Time", 59.33, 18.07},                  // Stockholm
    {u"SH", u"Greenwich Standard Time", -15.92, -5.72},                 // Jamestown
    {u"SI", u"Central Europe Standard Time", 46.06, 14.51},             // Ljubljana
    {u"SJ", u"W. Europe Standard Time", 78.22, 15.63},                  // Longyearbyen
    {u"SK", u"Central Europe Standard Time", 48.15, 17.11},             // Bratislava
    {u"SL", u"Greenwich Standard Time", 8.47, -13.23},                  // Freetown
    {u"SM", u"W. Europe Standard Time", 43.94, 12.45},                  // San Marino
    {u"SN", u"Greenwich Standard Time", 14.72, -17.47},                 // Dakar
    {u"SO", u"E. Africa Standard Time", 2.05, 45.32},                   // Mogadishu
    {u"SR", u"SA Eastern Standard Time", 5.85, -55.20},                 // Paramaribo
    {u"SV", u"Central America Standard Time", 13.69, -89.22},           // San Salvador
    {u"SX", u"SA Western Standard Time", 18.03, -63.05},                // Philipsburg
    {u"SZ", u"South Africa Standard Time", -26.50, 31.38},              // Manzini
    {u"TD", u"W. Central Africa Standard Time", 12.13, 15.06},          // N'Djamena
    {u"TF", u"West Asia Standard Time", -49.35, 70.22},                 // Port-aux-Francais
    {u"TG", u"Greenwich Standard Time", 6.13, 1.22},                    // Lome
    {u"TJ", u"West Asia Standard Time", 38.56, 68.79},                  // Dushanbe
    {u"TL", u"Tokyo Standard Time", -8.56, 125.57},                     // Dili
    {u"TM", u"West Asia Standard Time", 37.96, 58.33},                  // Ashgabat
    {u"TN", u"W. Central Africa Standard Time", 36.81, 10.18},          // Tunis
    {u"TT", u"SA Western Standard Time", 10.65, -61.52},                // Port of Spain
    {u"TV", u"UTC+12", -8.52, 179.20},                                  // Funafuti
    {u"TZ", u"E. Africa Standard Time", -6.79, 39.21},                  // Dar es Salaam
    {u"UG", u"E. Africa Standard Time", 0.35, 32.58},                   // Kampala
    {u"US", u"Eastern Standard Time", 40.44, -80.00},                   // Pittsburgh, between Boston, Miami and Atlanta
    {u"US", u"Central Standard Time", 37.21, -93.29},                   // Springfield, between Chicago and Texas
    {u"US", u"Pacific Standard Time", 38.58, -121.49},                  // Sacramento, between Los Angeles and Seattle
    {u"VA", u"W. Europe Standard Time", 41.90, 12.45},                  // Vatican City
    {u"VC", u"SA Western Standard Time", 13.16, -61.22},                // Kingstown
    {u"VG", u"SA Western Standard Time", 18.42, -64.62},                // Road Town
    {u"VI", u"SA Western Standard Time", 18.34, -64.93},                // Charlotte Amalie
    {u"VN", u"SE Asia Standard Time", 10.82, 106.63},                   // Ho Chi Minh City
    {u"VU", u"Central Pacific Standard Time", -17.73, 168.32},          // Port Vila
    {u"WF", u"UTC+12", -13.28, -176.17},                                // Mata-Utu
    {u"XK", u"Central Europe Standard Time", 42.66, 21.17},             // Pristina
    {u"YE", u"Arab Standard Time", 15.37, 44.19},                       // Sana'a
    {u"YT", u"E. Africa Standard Time", -12.78, 45.23},                 // Mamoudzou
    {u"ZA", u"South Africa Standard Time", -29.12, 26.21},              // Bloemfontein, between Johannesburg and Cape Town
    {u"ZM", u"South Africa Standard Time", -15.39, 28.32},              // Lusaka
    {u"ZW", u"South Africa Standard Time", -17.83, 31.05},              // Harare
}};

}  // namespace

std::span<const ZonePlace> ZonePlaces() { return kZonePlaces; }
std::span<const CountryPlace> CountryPlaces() { return kCountryPlaces; }

}  // namespace schedule
