/*
 * Holds the one service table, built on the first call.
 */
#include "pellix/app/AppServices.h"

PellixAppServices& PellixGetAppServices()
{
    static PellixAppServices services;
    return services;
}
