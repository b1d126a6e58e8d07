/* The heating decision of the thermostat example: heat below 19 degrees. */
void decide (VESK_NAT32 temperature, VESK_BOOL *heat)
{
   *heat = temperature < 19;
}
